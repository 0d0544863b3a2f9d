#!/usr/bin/env bash
# Fails when an include crosses a layer the wrong way. The layers are the
# scrivel_add_library(NAME … USES …) declarations of the folders' CMakeLists.txt
# (cmake/ScrivelLibrary.cmake): a folder may include its own headers and those of
# the folders whose libraries it USES, nothing else; only app/ sees the main
# window. Every .h/.cpp outside tests/ and bench/ must lie in a declared folder,
# and README's "Source layout" table must name the same folders in "May use".
set -euo pipefail
cd "$(dirname "$0")/.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "check-layers: needs a git work tree" >&2; exit 2; }

status=0
complain() {
  echo "check-layers: $1" >&2
  status=1
}

# One line per declaration: "<folder> <library> <used library>...". Comments
# are dropped; outside targets (CURL::libcurl, Qt) and PUBLIC/PRIVATE are not
# libraries of a folder.
declarations() {
  git ls-files --cached --others --exclude-standard -- 'CMakeLists.txt' '*/CMakeLists.txt' | sort -u |
    while IFS= read -r file; do
      awk -v dir="$(dirname "$file")" '
        { sub(/#.*/, "") }
        /scrivel_add_library[ \t]*\(/ { inside = 1; text = "" }
        inside {
          text = text " " $0
          if ($0 ~ /\)/) {
            sub(/.*scrivel_add_library[ \t]*\(/, "", text)
            sub(/\).*/, "", text)
            n = split(text, word, /[ \t]+/)
            name = ""; uses = ""; key = ""
            for (i = 1; i <= n; i++) {
              w = word[i]
              if (w == "") continue
              if (w ~ /^(NAME|USES|QT|SOURCES)$/) { key = w; continue }
              if (key == "NAME") name = w
              else if (key == "USES" && w !~ /::/ && w !~ /^(PUBLIC|PRIVATE)$/) uses = uses " " w
            }
            print dir, name uses
            inside = 0
          }
        }' "$file"
    done
}

declare -A folder_of # library → folder
declare -A uses_of   # folder → libraries it uses
while read -r dir name uses; do
  [ -n "$name" ] || { complain "$dir/CMakeLists.txt: a scrivel_add_library without NAME"; continue; }
  [ -z "${uses_of[$dir]+x}" ] || complain "$dir/CMakeLists.txt: a second library in one folder ($name)"
  folder_of[$name]=$dir
  uses_of[$dir]=$uses
done < <(declarations)
[ ${#uses_of[@]} -gt 0 ] || { complain "no scrivel_add_library found"; exit 1; }

# folder → the folders its files may include, itself first.
declare -A may_use
for dir in "${!uses_of[@]}"; do
  allowed=$dir
  for lib in ${uses_of[$dir]}; do
    if [ -n "${folder_of[$lib]-}" ]; then
      allowed="$allowed ${folder_of[$lib]}"
    else
      complain "$dir/CMakeLists.txt uses $lib, which no folder declares"
    fi
  done
  may_use[$dir]=$allowed
done

# The declared folder that holds a file: the longest one that is a prefix of it.
folder_holding() {
  local file=$1 best="" dir
  for dir in "${!may_use[@]}"; do
    if [[ "$file" == "$dir"/* && ${#dir} -gt ${#best} ]]; then
      best=$dir
    fi
  done
  echo "$best"
}

# Every quoted include: "file:line:#include "dir/x.h"".
declare -A folder_cache
while IFS= read -r hit; do
  file=${hit%%:*}
  if [ -z "${folder_cache[$file]+x}" ]; then
    folder_cache[$file]=$(folder_holding "$file")
  fi
  folder=${folder_cache[$file]}
  target=$(sed -E 's/.*#\s*include\s+"([^"]+)".*/\1/' <<<"$hit")
  if [ -z "$folder" ]; then
    complain "$file is in no folder that declares a library (scrivel_add_library)"
    continue
  fi
  if [[ "$folder" != app && ("$target" == ui_main_window.h || "$target" == app/*) ]]; then
    complain "$file includes $target: only app/ sees the main window"
    continue
  fi
  [[ "$target" == */* ]] || continue # generated .moc and ui_ files
  ok=0
  for dir in ${may_use[$folder]}; do
    if [[ "$target" == "$dir"/* ]]; then
      ok=1
      break
    fi
  done
  [ $ok -eq 1 ] || complain "$file includes $target: $folder/ may use only: ${may_use[$folder]}"
done < <(git grep --untracked -n -E '^\s*#\s*include\s+"' -- '*.h' '*.cpp' ':!tests/*' ':!bench/*' || true)

# Headers are included with their folder: "platform/paths.h", not "paths.h".
while IFS= read -r hit; do
  complain "include without its folder: $hit"
done < <(git grep --untracked -n -E '^\s*#\s*include\s+"[^/"]+\.h"' -- '*.h' '*.cpp' | grep -v '"ui_[a-z_]*\.h"' || true)

# README's "Source layout" table, the human copy: one row per folder, and its
# "May use" column names the same folders as USES (Qt and "—" aside).
declare -A readme_rows
while IFS='|' read -r _ folder_cell _ use_cell _; do
  dir=$(sed -E 's/^[^`]*`([^`]+)\/`.*/\1/' <<<"$folder_cell")
  [[ -n "${uses_of[$dir]+x}" && "$dir" != tests ]] || continue
  readme_rows[$dir]=1
  readme_uses=$({ grep -oE '`[a-z_/]+`' <<<"$use_cell" || true; } | tr -d '`' | sed 's#/$##' | sort | tr '\n' ' ')
  declared=$(for d in ${may_use[$dir]}; do [ "$d" = "$dir" ] || echo "$d"; done | sort | tr '\n' ' ')
  [ "$readme_uses" = "$declared" ] ||
    complain "README.md \"Source layout\": $dir/ may use \"${readme_uses% }\", its CMakeLists.txt says \"${declared% }\""
done < <(sed -n '/^## Source layout/,/^## /p' README.md | grep -E '^\| `[a-z_/]+/` \|')
for dir in "${!uses_of[@]}"; do
  [ "$dir" != tests ] || continue
  [ -n "${readme_rows[$dir]-}" ] || complain "README.md \"Source layout\" has no row for $dir/"
done

[ $status -eq 0 ] && echo "check-layers: every include of ${#may_use[@]} folders points the right way"
exit $status
