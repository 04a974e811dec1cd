#!/bin/sh
# windows-signing-cert.sh FOLDER
# The test command's throwaway code-signing certificate, made with openssl in
# FOLDER (the Windows build folder's own): a certificate authority ca.pem, and
# signing.pfx, a code-signing certificate it issued, with its key, under a
# random password kept in the file "password" (readable by this user alone).
# The authority's key is thrown away once it has signed. A certificate that is
# still valid for a day is kept, so that a later run signs with the same one.
# Nothing here is a real certificate: only the setup's test trusts ca.pem.
set -eu
FOLDER="$1"
mkdir -p "$FOLDER"
cd "$FOLDER"
if [ -s signing.pfx ] && [ -s password ] && [ -s ca.pem ] && [ -s signing.pem ] &&
    openssl x509 -checkend 86400 -noout -in signing.pem > /dev/null 2>&1; then
    exit 0
fi
umask 077
rm -f ca.key ca.pem signing.key signing.csr signing.pem signing.pfx password extensions.cnf
openssl rand -hex 24 > password
openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 30 -sha256 \
    -subj "/O=Quilmora (teste)/CN=Quilmora CA de teste" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2> /dev/null
openssl req -newkey rsa:3072 -nodes -keyout signing.key -out signing.csr -sha256 \
    -subj "/O=Quilmora (teste)/CN=Quilmora assinatura de teste" 2> /dev/null
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
    "extendedKeyUsage=codeSigning" > extensions.cnf
openssl x509 -req -in signing.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signing.pem -days 30 -sha256 \
    -extfile extensions.cnf 2> /dev/null
openssl pkcs12 -export -inkey signing.key -in signing.pem -certfile ca.pem -out signing.pfx \
    -passout file:password
rm -f ca.key ca.srl signing.key signing.csr extensions.cnf
chmod 644 ca.pem signing.pem
