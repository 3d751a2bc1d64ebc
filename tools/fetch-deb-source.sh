#!/usr/bin/env bash
# Fetches and unpacks a Debian source package (with Debian's patches
# applied) for a build that compiles a dependency itself.
#
# apt-get source needs a deb-src entry. We derive it from the machine's own
# configured Debian archive (the first "deb" entry that is not the security
# suite, and only its first suite: the security suite's sources are not
# published there), so no archive host is written into this repository.
#
# Usage: tools/fetch-deb-source.sh PACKAGE DEST
# Moves the unpacked tree to DEST (replacing it); the caller decides whether
# DEST is already complete.
set -euo pipefail
package=$1
dest=$2

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

src_list=/etc/apt/sources.list.d/tarnwick-deb-src.sources

# Prints "URI SUITE COMPONENTS SIGNED-BY" of the main Debian entry.
main_entry() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$src_list" ] || continue
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "" && suites !~ /security/ && !done) {
          split(suites, s, " ")
          print uris, s[1], comps, (signed == "" ? "-" : signed)
          done = 1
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
  if [ -f /etc/apt/sources.list ]; then
    awk '$1 == "deb" {
           i = 2
           if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
           if ($(i + 1) ~ /security/) next
           comps = ""
           for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
           print $i, $(i + 1), comps, "-"
         }' /etc/apt/sources.list
  fi
}

if [ ! -f "$src_list" ]; then
  read -r uri suite comps signed < <(main_entry | head -1) || true
  if [ -z "${uri:-}" ]; then
    echo "fetch-deb-source: no Debian entry found in the apt configuration" >&2
    exit 1
  fi
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suite"
    echo "Components: $comps"
    [ "$signed" = "-" ] || echo "Signed-By: $signed"
  } | $sudo tee "$src_list" >/dev/null
  $sudo apt-get update -qq
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/$package-src.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1) || {
  # The package lists may predate the deb-src entry.
  $sudo apt-get update -qq
  (cd "$work" && apt-get source -qq "$package" >/dev/null)
}
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -1)
[ -n "$unpacked" ] || { echo "fetch-deb-source: apt-get source gave no directory for $package" >&2; exit 1; }

mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$unpacked" "$dest"
echo "$package source in $dest"
