#!/usr/bin/env bash
# Fetches and unpacks a Debian source package (with Debian's patches
# applied) for a build that compiles a dependency itself.
#
# apt-get source needs a deb-src entry. We derive it from the machine's own
# configured Debian archive (the first "deb" entry that is not the security
# suite, and only its first suite: the security suite's sources are not
# published there), so no archive host is written into this repository.
# The entry and the package lists it brings live in an apt configuration of
# our own under build/deps/apt: the machine's apt configuration is read,
# never changed.
#
# Usage: tools/fetch-deb-source.sh PACKAGE DEST
# Moves the unpacked tree to DEST (replacing it); the caller decides whether
# DEST is already complete.
set -euo pipefail
package=$1
dest=$2
root=$(cd "$(dirname "$0")/.." && pwd)

# An earlier version of this script wrote its entry into the machine's own
# configuration; take that one back.
old_entry=/etc/apt/sources.list.d/tarnwick-deb-src.sources
if [ -f "$old_entry" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo rm -f "$old_entry"
fi

# Prints "URI SUITE COMPONENTS SIGNED-BY" of each Debian "deb" entry that is
# not the security suite, deb822 files first, then one-line files.
deb_entries() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "" && suites !~ /security/) {
          split(suites, s, " ")
          print uris, s[1], comps, (signed == "" ? "-" : signed)
        }
        types = uris = suites = comps = signed = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]*#/ { next }
      /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); split($0, u, " "); uris = u[1] }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
      /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); signed = $0 }
      END { flush() }
    ' "$f"
  done
  # One-line format: "deb [options] URI SUITE COMPONENTS..."
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" {
           i = 2; signed = "-"
           if ($i ~ /^\[/) {
             for (; ; i++) {
               if ($i ~ /signed-by=/) { signed = $i; sub(/.*signed-by=/, "", signed); sub(/\]$/, "", signed) }
               if ($i ~ /\]$/) break
             }
             i++
           }
           if ($(i + 1) ~ /security/) next
           comps = ""
           for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
           print $i, $(i + 1), comps, signed
         }' "$f"
  done
}

read -r uri suite comps signed < <(deb_entries | head -1) || true
if [ -z "${uri:-}" ]; then
  echo "fetch-deb-source: no Debian entry found in the apt configuration" >&2
  exit 1
fi

apt_dir=$root/build/deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
options="[${signed:+signed-by=$signed}]"
[ "$signed" != "-" ] || options=""
echo "deb-src $options $uri $suite $comps" >"$apt_dir/sources.list"
# The files land in a folder of ours that apt's download user cannot enter,
# so they are fetched as the user who runs this.
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
             -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache::Archives=$apt_dir/archives"
             -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
             -o "APT::Sandbox::User=root")

work=$(mktemp -d "${TMPDIR:-/tmp}/$package-src.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get "${apt_options[@]}" source -qq "$package" >/dev/null 2>&1) || {
  # Our lists are missing or older than the archive.
  apt-get "${apt_options[@]}" update -qq
  (cd "$work" && apt-get "${apt_options[@]}" source -qq "$package" >/dev/null)
}
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -1)
[ -n "$unpacked" ] || { echo "fetch-deb-source: apt-get source gave no directory for $package" >&2; exit 1; }

mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$unpacked" "$dest"
echo "$package source in $dest"
