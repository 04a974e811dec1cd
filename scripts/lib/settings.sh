# The synchronizer's settings file, configAPI.ini, written by the project's
# scripts. Sourced, not run:
#   . "$ROOT/scripts/lib/settings.sh"

# write_settings FILE [KEY=VALUE...]
# Writes FILE as the store's installer and its Windows computers leave it: the
# section [CONF] and one line for each KEY=VALUE (UTF-8 here), in the order
# given, as Windows-1252 text with CR LF line ends. Passwords go in plain: the
# program protects them when it saves its settings.
write_settings() {
    local file="$1"
    shift
    {
        printf '[CONF]\r\n'
        [ "$#" -eq 0 ] || printf '%s\r\n' "$@"
    } | iconv -f UTF-8 -t WINDOWS-1252 >"$file"
}

# write_demo_settings FILE DATABASE PORT DAYS_BACK [KEY=VALUE...]
# The demo store's settings: the ERP database DATABASE as SYSDBA (or as
# DEMO_DB_USER with DEMO_DB_PASSWORD), company 7, store 1, the test service on
# 127.0.0.1:PORT, the last closing DAYS_BACK days ago; the KEY=VALUE lines
# come after the service's address.
write_demo_settings() {
    local file="$1" database="$2" port="$3" days_back="$4"
    shift 4
    write_settings "$file" \
        "PATH ARDEVA=$database" \
        "USUARIOBD=${DEMO_DB_USER:-SYSDBA}" \
        "SENHABD=${DEMO_DB_PASSWORD:-masterkey}" \
        "IDEMRPESA=7" \
        "IDLOCAL=1" \
        "USUARIO=loja-demo" \
        "SENHA=senha-demo" \
        "URLBASE=http://127.0.0.1:$port/" \
        "$@" \
        "edtApelidoEmp=Loja Demonstração" \
        "DataUltFecha=$(date -d "$days_back days ago" +%d/%m/%Y)"
}
