#!/usr/bin/env bash
# Starts the services the tests use (printer, sound server, FTP and HTTP
# servers, ...): every scripts/services/*.sh in turn. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")"
for service in services/*.sh; do
  bash "$service"
done
