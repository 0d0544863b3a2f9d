#!/usr/bin/env bash
# The sound server the audio tests use. Safe to run again.
#
# A PulseAudio daemon of its own with a fixed runtime folder, so that the
# tests find it through the same two variables whoever started it:
#   XDG_RUNTIME_DIR=/tmp/scrivel-pulse   PULSE_SERVER=unix:/tmp/scrivel-pulse/pulse/native
# Its default sink is a null sink "nullsink" (what is played lands there);
# its default source "virtmic" records that sink's monitor, because Qt's
# device list leaves monitor sources out.
set -euo pipefail

runtime=/tmp/scrivel-pulse
socket=$runtime/pulse/native
export XDG_RUNTIME_DIR=$runtime
export PULSE_SERVER=unix:$socket
unset DBUS_SESSION_BUS_ADDRESS || true

up() { pactl info >/dev/null 2>&1; }

if ! up; then
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  config=$runtime/null.pa
  cat >"$config" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$socket
load-module module-null-sink sink_name=nullsink sink_properties=device.description=Null
load-module module-remap-source master=nullsink.monitor source_name=virtmic source_properties=device.description=VirtMic
set-default-sink nullsink
set-default-source virtmic
PA
  # As root the daemon wants --system unless told otherwise; -n skips the
  # machine's default.pa, -F loads ours.
  pulseaudio -D -n -F "$config" --exit-idle-time=-1 --use-pid-file=yes \
    --log-target=file:"$runtime/pulse.log" 2>/dev/null || true
  for _ in $(seq 1 100); do
    up && break
    sleep 0.1
  done
  up || { echo "test-services: pulseaudio did not start (see $runtime/pulse.log)" >&2; exit 1; }
fi
pactl set-default-sink nullsink
pactl set-default-source virtmic
