#!/usr/bin/env bash
# Builds the Debian package scrivel_<version>_amd64.deb into the top folder:
#   scripts/package.sh [CMAKE_ARGS...]
# e.g. scripts/package.sh -DSCRIVEL_HOME_PAGE=https://… -DSCRIVEL_SITE_URL=http://…/
# It builds in build-package (RelWithDebInfo, stripped in the package, prefix
# /usr); CPack's DEB generator computes Depends from the binary with
# dpkg-shlibdeps. Install it with: sudo apt install ./scrivel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
dir=build-package
# Debian's hardening flags (stack protector, fortify, read-only relocations,
# immediate binding), as a package built by dpkg-buildpackage gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
# Only what the package holds: the program, the help file, icons, man page.
cmake --build "$dir" -j "$(nproc)" --target scrivel help_file icons package_docs
rm -f "$dir"/scrivel_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(cd "$dir" && ls scrivel_*.deb)
rm -f scrivel_*.deb
cp "$dir/$deb" .
echo "$PWD/$deb"
