#!/bin/sh
# make-help-file.sh SOURCE OUTPUT: the help text (UTF-8, LF) as the program
# ships it, GBK with CR LF line ends. Fails rather than write a partial file.
set -eu
tmp="$2.tmp.$$"
sed 's/$/\r/' "$1" | iconv -f UTF-8 -t GBK > "$tmp"
mv "$tmp" "$2"
