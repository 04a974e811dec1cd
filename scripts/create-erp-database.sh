#!/bin/sh
# Creates an ERP database from tests/fixtures/erp_schema.sql.
#   scripts/create-erp-database.sh DATABASE
# DATABASE is "host:/path" (the server creates the file; the user comes from
# ISC_USER and ISC_PASSWORD and needs the CREATE DATABASE privilege) or a
# plain path, which isql-fb creates with the embedded engine (no password
# needed; the file must not be one the server has open). The file must not
# exist yet.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SCHEMA="$ROOT/tests/fixtures/erp_schema.sql"
[ $# -eq 1 ] || { echo "usage: $0 DATABASE" >&2; exit 2; }
case "$1" in
    *"'"*) echo "create-erp-database: a quote in the database name is not supported" >&2; exit 2 ;;
esac

# isql-fb answers a failed statement with a message but exits 0 when reading
# standard input; -bail makes it stop and fail at the first error.
isql-fb -q -bail <<SQL
CREATE DATABASE '$1' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;
INPUT '$SCHEMA';
QUIT;
SQL
