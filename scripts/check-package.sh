#!/usr/bin/env bash
# Builds the Debian package and checks it as CI does: lintian, the desktop
# entry, the metainfo and the man page; then the package unpacked into a
# temporary prefix (never the machine's own /usr) and the program started
# there offscreen with a temporary HOME, as a new user's first start.
#   scripts/check-package.sh [DEB]    checks DEB instead of building one
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

if [ $# -gt 0 ]; then
  deb=$(realpath "$1")
else
  deb=$(scripts/package.sh | tail -1)
fi

tmp=$(mktemp -d /tmp/scrivel-check-package.XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

echo "== $deb ($(du -k "$deb" | cut -f1) KB; installed $(dpkg-deb -f "$deb" Installed-Size) KB)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"

echo "== lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
app_id=org.scrivel.Scrivel
echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metainfo"
echo "== man --warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/scrivel.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man page: $warnings"

for f in usr/bin/scrivel usr/libexec/scrivel/scrivel-office usr/lib/scrivel/modules/libscrivel_capture.so \
         usr/lib/scrivel/modules/libscrivel_net.so usr/share/scrivel/Set.ini usr/share/scrivel/帮助.txt usr/share/scrivel/scrivel.png \
         usr/share/icons/hicolor/scalable/apps/$app_id.svg usr/share/doc/scrivel/copyright \
         usr/share/doc/scrivel/changelog.gz; do
  [ -s "$root/$f" ] || fail "not in the package: /$f"
done
# The modules leave the program's own code undefined and take it from the
# program when it opens them: every symbol either the installed program or a
# library the module needs must export, or the first recording or FTP command
# says the module cannot be loaded.
echo "== the modules find what they take from the program"
for module in "$root"/usr/lib/scrivel/modules/*.so; do
  provided=$({
    nm -D --defined-only "$root/usr/bin/scrivel"
    ldd "$module" | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\//) print $i }' | xargs -r nm -D --defined-only
  } | awk '{print $3}' | sed 's/@.*//' | sort -u)
  missing=$(nm -D --undefined-only "$module" | awk '$1 == "U" {print $2}' | sed 's/@.*//' | sort -u |
    comm -23 - <(echo "$provided"))
  [ -z "$missing" ] || fail "$(basename "$module") needs what neither the program nor its libraries export: $missing"
  echo "$(basename "$module"): every symbol found"
done
for size in 48 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon ${size}x$size: $(file "$png")"
done

# The installed program, as a new user starts it: no display, a fresh home
# with a desktop folder.
scrivel=$root/usr/bin/scrivel
home=$tmp/home
mkdir -p "$home/Desktop"
run_env=(env -i -C "$tmp" PATH="$PATH" HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
  ${SCRIVEL_SOFFICE:+SCRIVEL_SOFFICE="$SCRIVEL_SOFFICE"})
run() { "${run_env[@]}" "$@"; }
# The same in the background; $pid is the program itself (env execs it), so
# that killing it ends the program and, with it, its warm office helper.
start() {
  "${run_env[@]}" "$@" >"$tmp/start.log" 2>&1 &
  pid=$!
}

echo "== --version, --help, a wrong option (no display)"
run env -u QT_QPA_PLATFORM "$scrivel" --version | grep -qx "scrivel $(dpkg-deb -f "$deb" Version)" \
  || fail "--version"
run env -u QT_QPA_PLATFORM "$scrivel" --help | grep -q '^usage: scrivel' || fail "--help"
status=0
run env -u QT_QPA_PLATFORM "$scrivel" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a wrong option exits with $status, not 2"

echo "== first start"
start "$scrivel"
entry=$home/Desktop/Scrivel.desktop
for _ in $(seq 600); do
  [ -s "$home/Scrivel/Set.ini" ] && [ -s "$entry" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/start.log" >&2; fail "the program ended at its start"; }
  sleep 0.1
done
[ -s "$entry" ] || { cat "$tmp/start.log" >&2; fail "no desktop entry after 60 s"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
cmp "$home/Scrivel/Set.ini" "$root/usr/share/scrivel/Set.ini" || fail "$home/Scrivel/Set.ini is not the sample"
cmp "$home/Scrivel/帮助.txt" "$root/usr/share/scrivel/帮助.txt" || fail "$home/Scrivel/帮助.txt is not the help file"
[ -d "$home/Scrivel/BL" ] || fail "no ~/Scrivel/BL"
echo "$home/Scrivel: $(cd "$home/Scrivel" && echo *)"
grep -qx "Exec=$scrivel" "$entry" || fail "the desktop entry does not start the installed program: $(grep ^Exec= "$entry")"
grep -qx "Icon=$root/usr/share/scrivel/scrivel.png" "$entry" || fail "desktop entry icon: $(grep ^Icon= "$entry")"
desktop-file-validate "$entry" || fail "the desktop entry written at start"

echo "== a second start keeps what is there"
printf '[biaoti]\r\nbiaoti1=own\r\n' >"$home/Scrivel/Set.ini"
rm -f "$entry"
start "$scrivel"
for _ in $(seq 600); do
  [ -s "$entry" ] && break
  sleep 0.1
done
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
[ "$(cat "$home/Scrivel/Set.ini")" = "$(printf '[biaoti]\r\nbiaoti1=own\r\n')" ] || fail "Set.ini was replaced"
# Nothing of the installed program outlives it: neither it nor its warm office helper.
for _ in $(seq 50); do
  pgrep -f "$root/usr/" >/dev/null || break
  sleep 0.1
done
pgrep -fa "$root/usr/" && fail "still running after the program was ended"

echo "== --render from the installed program"
cp "$top/tests/data/full_transcript.ini" "$home/Scrivel/BL/2026.7.13-单位-姓名.ini"
cp "$root/usr/share/scrivel/Set.ini" "$home/Scrivel/Set.ini"
run env -u QT_QPA_PLATFORM "$scrivel" --render BL/2026.7.13-单位-姓名.ini --output "$tmp/out.doc" \
  || fail "--render"
file "$tmp/out.doc" | grep -q "Composite Document File" || fail "not a Word document: $(file "$tmp/out.doc")"
echo "$tmp/out.doc: $(stat -c %s "$tmp/out.doc") bytes"

echo "== --render into a folder, through the installed warm helper"
run env -u QT_QPA_PLATFORM QT_LOGGING_RULES="scrivel.office.info=true" "$scrivel" \
  --render BL/2026.7.13-单位-姓名.ini --output-dir "$tmp/batch" --format pdf 2>"$tmp/batch.log" \
  || { cat "$tmp/batch.log" >&2; fail "--render --output-dir"; }
grep -q "warm office started" "$tmp/batch.log" || { cat "$tmp/batch.log" >&2; fail "the helper scrivel-office was not used"; }
file "$tmp/batch/2026.7.13-单位-姓名.pdf" | grep -q "PDF document" || fail "no PDF from the batch render"
echo "check-package: all checks passed"
