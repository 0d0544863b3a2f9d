#!/usr/bin/env bash
# Fails when a header is included across a layer the wrong way: a folder may
# include its own headers and those of the folders listed for it below, never
# app/ (nor the generated ui_main_window.h) from outside app/. New subsystem
# folders (capture/, net/, lock/, info/, shell/) may use everything but app/.
set -euo pipefail
cd "$(dirname "$0")/.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "check-layers: needs a git work tree" >&2; exit 2; }

declare -A may_use=(
  [platform]="platform"
  [platform_ui]="platform platform_ui"
  [resources]="resources"
  [settings]="settings platform"
  [office]="office platform resources"
  [transcript]="transcript office settings platform platform_ui resources"
)

status=0
complain() {
  echo "check-layers: $1" >&2
  status=1
}

# Every quoted include of a folder's header: "file:line:#include "dir/x.h"".
while IFS= read -r hit; do
  file=${hit%%:*}
  folder=${file%%/*}
  target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$hit")
  case "$folder" in
    app|tests|bench) continue ;;
  esac
  # A subsystem may have form designs of its own (ui_login_window.h).
  if [[ "$target" == ui_main_window.h || "$target" == app/* ]]; then
    complain "$file includes $target: only app/ sees the main window"
    continue
  fi
  [[ "$target" == */* ]] || continue # generated .moc files and the like
  allowed=${may_use[$folder]-}
  [ -n "$allowed" ] || continue # a subsystem: anything but app/
  ok=0
  for dir in $allowed; do
    [[ "$target" == "$dir"/* ]] && ok=1
  done
  [ $ok -eq 1 ] || complain "$file includes $target: $folder/ may use only: $allowed"
done < <(git grep --untracked -n -E '^\s*#\s*include\s+"' -- '*.h' '*.cpp' ':!tests/*' ':!bench/*' ':!app/*' || true)

# Headers are included with their folder: "platform/paths.h", not "paths.h".
while IFS= read -r hit; do
  complain "include without its folder: $hit"
done < <(git grep --untracked -n -E '^\s*#\s*include\s+"[^/"]+\.h"' -- '*.h' '*.cpp' | grep -v '"ui_[a-z_]*\.h"' || true)

[ $status -eq 0 ] && echo "check-layers: every include points the right way"
exit $status
