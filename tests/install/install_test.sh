#!/usr/bin/env bash
# Installs the build into a scratch prefix with `cmake --install` and checks
# the tree: every file where a desktop looks for it and nothing else, the
# programs working from there (the sample found beside them and given to a new
# user), and the desktop files passed by the desktop's own validators, each
# skipped with a message where its tool is missing.
#
#   install_test.sh BUILD_DIR SCRATCH_DIR VERSION APP_ID
set -euo pipefail
build=$1 scratch=$2 version=$3 app_id=$4
prefix=$scratch/prefix

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
skip() { echo "SKIP: $*"; }

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$prefix" >/dev/null

# The tree, exactly.
expected=(
  bin/ruduv
  bin/talvesco
  "share/applications/$app_id.desktop"
  share/icons/hicolor/scalable/apps/talvesco.svg
  share/man/man1/ruduv.1
  share/man/man1/talvesco.1
  "share/metainfo/$app_id.metainfo.xml"
  share/mime/packages/talvesco.xml
  share/talvesco/sample/assaggi.d
  share/talvesco/sample/cantina.d
  share/talvesco/sample/vini.d
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/talvesco.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
  fail "the installed files differ from the expected ones (< expected, > installed)"
for program in talvesco ruduv; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# Each PNG is as large as its folder says (width and height, big-endian, at
# bytes 16 to 23).
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/talvesco.png
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width $height" = "$size $size" ] || fail "$png is ${width}x$height"
done

# The installed programs: the tool reads the installed sample, and the window
# started by a user who never ran it copies the sample into the user's folder.
RUDUV_PASSWORD=CORVASINE "$prefix/bin/ruduv" check "$prefix/share/talvesco/sample/vini.d" >/dev/null ||
  fail "ruduv check refuses the installed sample"
home=$scratch/home
mkdir -p "$home"
if HOME=$home XDG_DATA_HOME= XDG_CONFIG_HOME= TALVESCO_PASSWORD= "$prefix/bin/talvesco" \
  --screenshot "$scratch/window.png" 2>"$scratch/talvesco.err"; then
  for table in vini.d cantina.d assaggi.d; do
    cmp -s "$home/.local/share/talvesco/$table" "$prefix/share/talvesco/sample/$table" ||
      fail "the first start did not give the user the installed sample's $table"
  done
else
  fail "the installed talvesco failed: $(cat "$scratch/talvesco.err")"
fi

# The desktop's validators.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$app_id.desktop" || fail "desktop-file-validate"
else
  skip "desktop-file-validate is missing (desktop-file-utils): the desktop entry is not validated"
fi
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.txt" ||
    fail "appstreamcli validate: $(cat "$scratch/appstream.txt")"
else
  skip "appstreamcli is missing (appstream): the metainfo is not validated"
fi
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metainfo's releases do not name version $version"

# The MIME type: a valid database entry, and, where GLib's gio can say, table
# files recognised by their header, plain or protected, whatever their name,
# while other ".d" files stay what they were.
if command -v update-mime-database >/dev/null; then
  mime=$scratch/mime
  mkdir -p "$mime/mime/packages"
  cp "$prefix/share/mime/packages/talvesco.xml" "$mime/mime/packages/"
  update-mime-database "$mime/mime" 2>"$scratch/mime.err" || fail "update-mime-database: $(cat "$scratch/mime.err")"
  if command -v gio >/dev/null && [ -e /usr/share/mime/mime.cache ]; then
    samples=$scratch/samples
    mkdir -p "$samples"
    cp "$prefix/share/talvesco/sample/vini.d" "$samples/protected.d"
    cp "$prefix/share/talvesco/sample/vini.d" "$samples/no-extension"
    RUDUV_PASSWORD=CORVASINE RUDUV_NEW_PASSWORD= "$prefix/bin/ruduv" copy "$samples/protected.d" \
      "$samples/plain.d" >/dev/null
    printf 'module plain;\nvoid main() {}\n' >"$samples/source.d"
    for file in protected.d no-extension plain.d source.d; do
      want=application/x-ruduv-table
      [ "$file" = source.d ] && want=text/x-dsrc
      got=$(XDG_DATA_HOME=$scratch/none XDG_DATA_DIRS=$mime:/usr/share \
        gio info -a standard::content-type "$samples/$file" | sed -n 's/.*content-type: //p')
      [ "$got" = "$want" ] || fail "$file is $got, not $want"
    done
  else
    skip "gio or the system's MIME database is missing: the MIME type is not tried on files"
  fi
else
  skip "update-mime-database is missing (shared-mime-info): the MIME type is not checked"
fi

# The manual pages, formatted without a warning.
if command -v man >/dev/null && command -v groff >/dev/null; then
  for page in talvesco ruduv; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page(1): $warnings"
  done
else
  skip "man or groff is missing: the manual pages are not formatted"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the installed tree is complete and valid"
