#!/usr/bin/env bash
# Builds the Debian package build/talvesco_<version>_<arch>.deb with Debian's
# own tools: a release build with Debian's hardening flags, installed into a
# staging tree under /usr and stripped; the dependencies computed from the
# binaries (dpkg-shlibdeps) into the control file (dpkg-gencontrol); then the
# package checked with lintian, desktop-file-validate and appstreamcli.
#
# The maintainer is the setting TALVESCO_MAINTAINER (an environment variable);
# the web page and the application's name are the CMake settings
# TALVESCO_HOMEPAGE and TALVESCO_APP_ID.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh --packaging
maintainer=${TALVESCO_MAINTAINER:-"Talvesco maintainers <maintainers@talvesco.example.org>"}
version=$(sed -n 's/^project(Talvesco VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
build=build/package
# Debian's layout: the package's tree is debian/talvesco beside the control
# file, where dpkg-shlibdeps and dpkg-gencontrol look for it.
work=$build/deb
stage=$work/debian/talvesco
deb=build/talvesco_${version}_$arch.deb

echo "== building talvesco $version for $arch"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DTALVESCO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)" --target talvesco ruduv_cli sample_catalogue

echo "== staging"
rm -rf "$work" "$deb"
DESTDIR=$root/$stage cmake --install "$build" --prefix /usr >/dev/null
# Stripped as Debian's own helpers strip: no symbols but those needed, no
# compiler's comments or notes.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage"/usr/bin/*
homepage=$(sed -n 's/^TALVESCO_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/^TALVESCO_APP_ID:STRING=//p' "$build/CMakeCache.txt")

# Debian's documentation files: the copyright, and a changelog dated by the
# last commit, as the files in the package are, so that the same sources make
# the same package.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
doc=$stage/usr/share/doc/talvesco
mkdir -p "$doc" "$work/debian"
cp packaging/debian/copyright "$doc/copyright"
date=$(date -R -u -d "@$SOURCE_DATE_EPOCH")
cat >"$work/debian/changelog" <<CHANGELOG
talvesco ($version) unstable; urgency=medium

  * Talvesco $version.

 -- $maintainer  $date
CHANGELOG
gzip -9n <"$work/debian/changelog" >"$doc/changelog.gz"
gzip -9n "$stage"/usr/share/man/man1/*.1
find "$stage" -type d -exec chmod 0755 {} +

echo "== control file"
sed -e "s|@MAINTAINER@|$maintainer|" -e "s|@HOMEPAGE@|$homepage|" packaging/debian/control \
  >"$work/debian/control"
(
  cd "$work"
  mkdir -p debian/talvesco/DEBIAN
  dpkg-shlibdeps -Tdebian/substvars debian/talvesco/usr/bin/talvesco debian/talvesco/usr/bin/ruduv
  dpkg-gencontrol -ptalvesco -Pdebian/talvesco -Tdebian/substvars
)
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
grep '^Depends:' "$stage/DEBIAN/control"

echo "== checks"
desktop-file-validate "$stage/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app_id.metainfo.xml"
lintian --fail-on error --display-info "$deb"
echo "== $deb"
