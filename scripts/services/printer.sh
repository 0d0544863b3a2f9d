#!/usr/bin/env bash
# The printer the print tests use. Safe to run again.
#
# Printing: a CUPS-PDF queue "ScrivelPDF", made the default printer. Each job
# becomes a PDF in $out_dir, named with its job number; the folder is
# written to /tmp/scrivel-print-out, where the tests read it.
set -euo pipefail

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

queue=ScrivelPDF
out_dir=/var/spool/cups-pdf/scrivel
out_note=/tmp/scrivel-print-out

ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF*.ppd 2>/dev/null | head -n1 || true)
[ -n "$ppd" ] || { echo "test-services: CUPS-PDF driver missing (printer-driver-cups-pdf)" >&2; exit 1; }

# cups-pdf reads cups-pdf-<name>.conf for device cups-pdf:/<name>: the test
# queue gets its own output folder and leaves the machine's PDF printer alone.
$SUDO mkdir -p "$out_dir"
$SUDO chmod 1777 "$out_dir"
$SUDO tee /etc/cups/cups-pdf-scrivel.conf >/dev/null <<CONF
Out $out_dir
AnonDirName $out_dir
Label 2
TitlePref 0
CONF

running() { lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }

if ! running; then
  if command -v systemctl >/dev/null && systemctl is-system-running >/dev/null 2>&1; then
    $SUDO systemctl start cups
  else
    $SUDO /usr/sbin/cupsd
  fi
  for _ in $(seq 1 100); do
    running && break
    sleep 0.1
  done
  running || { echo "test-services: cupsd did not start" >&2; exit 1; }
fi

if ! lpstat -v "$queue" 2>/dev/null | grep -q 'cups-pdf:/scrivel'; then
  $SUDO lpadmin -p "$queue" -E -v cups-pdf:/scrivel -P "$ppd" -o PageSize=A4
fi
$SUDO cupsenable "$queue"
$SUDO cupsaccept "$queue"
$SUDO lpadmin -d "$queue"

# Two more queues on the same device for the printer-state tests, which
# point LPDEST at them (the machine's default printer stays as it is): one
# paused (takes jobs and holds them), one rejecting jobs. Jobs left on the
# paused queue are cancelled, so none comes out later.
for extra in ScrivelPaused ScrivelRejecting; do
  if ! lpstat -v "$extra" >/dev/null 2>&1; then
    $SUDO lpadmin -p "$extra" -E -v cups-pdf:/scrivel -P "$ppd" -o PageSize=A4
  fi
done
$SUDO cupsdisable -r "scrivel test: paused" ScrivelPaused
$SUDO cupsaccept ScrivelPaused
$SUDO cancel -a ScrivelPaused 2>/dev/null || true
$SUDO cupsenable ScrivelRejecting
$SUDO cupsreject -r "scrivel test: rejecting" ScrivelRejecting

echo "$out_dir" > "$out_note"
echo "test-services: default printer $queue -> $out_dir"
