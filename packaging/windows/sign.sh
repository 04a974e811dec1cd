#!/bin/sh
# sign.sh FILE...
# Signs each Windows program, DLL or setup in place with an Authenticode
# signature (osslsigncode, SHA-256), with the code-signing certificate of the
# PKCS#12 file $QUILMORA_SIGN_PFX. Its password is read from the file
# $QUILMORA_SIGN_PASSWORD_FILE or, when that is not set, from the variable
# QUILMORA_SIGN_PASSWORD, handed to osslsigncode on its standard input: it is
# never on a command line, nor printed. cmake/QuilmoraSetupBuild.cmake runs it
# on the programs, makensis on the uninstaller and the setup.
set -eu
: "${QUILMORA_SIGN_PFX:?sign.sh: QUILMORA_SIGN_PFX names no certificate}"
for file in "$@"; do
    signing="$file.signing"
    rm -f "$signing"
    if [ -n "${QUILMORA_SIGN_PASSWORD_FILE:-}" ]; then
        osslsigncode sign -pkcs12 "$QUILMORA_SIGN_PFX" -readpass "$QUILMORA_SIGN_PASSWORD_FILE" -h sha256 \
            -n Quilmora -in "$file" -out "$signing" > /dev/null
    else
        : "${QUILMORA_SIGN_PASSWORD:?sign.sh: neither QUILMORA_SIGN_PASSWORD_FILE nor QUILMORA_SIGN_PASSWORD is set}"
        printf '%s' "$QUILMORA_SIGN_PASSWORD" |
            osslsigncode sign -pkcs12 "$QUILMORA_SIGN_PFX" -readpass - -h sha256 -n Quilmora \
                -in "$file" -out "$signing" > /dev/null
    fi
    mv "$signing" "$file"
done
