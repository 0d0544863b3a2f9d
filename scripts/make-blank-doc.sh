#!/usr/bin/env bash
# Regenerates resources/blank/Doc.doc (Word 97) from resources/blank/blank.fodt
# with LibreOffice. Run it after changing blank.fodt and commit both files.
set -euo pipefail
cd "$(dirname "$0")/.."
soffice="${SCRIVEL_SOFFICE:-$(command -v soffice || command -v libreoffice || true)}"
[ -n "$soffice" ] && [ -x "$soffice" ] || { echo "soffice not found" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$soffice" --headless --norestore --nolockcheck --nologo --nodefault \
  "-env:UserInstallation=file://$work/profile" \
  --convert-to "doc:MS Word 97" --outdir "$work" resources/blank/blank.fodt >/dev/null
# Word 97 files are OLE compound files.
[ "$(head -c 8 "$work/blank.doc" | od -An -tx1 | tr -d ' \n')" = d0cf11e0a1b11ae1 ] \
  || { echo "LibreOffice wrote no Word 97 file" >&2; exit 1; }
mv -f "$work/blank.doc" resources/blank/Doc.doc
echo "resources/blank/Doc.doc: $(stat -c %s resources/blank/Doc.doc) bytes"
