#!/usr/bin/env bash
# The Debian package of a native build, made and tried on this machine:
# made by CPack, checked by lintian, its menu entry, polkit policy and
# manual pages validated, installed with dpkg, used to make a verified key on
# the demonstration key from its installed paths only (the source and build
# trees hidden from the programs), and removed with dpkg, after which no
# file of it may be left. Prints the package's files with their sizes and
# lintian's output. Needs root (dpkg, loop devices). Installs no package but
# the one it made.
#   tools/package/test_deb.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "the package's test needs root (dpkg, loop devices)"; exit 1; }
started=$SECONDS
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

echo "== the package (cpack -G DEB)"
rm -f "$build"/package/tarnwick_*.deb
(cd "$build" && timeout 600 cpack -G DEB >"$build/package.cpack.log" 2>&1) || {
  cat "$build/package.cpack.log"
  fail "cpack did not make the package"
  exit 1
}
deb=$(ls "$build"/package/tarnwick_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "$deb ($(stat -c %s "$deb") bytes)"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends Installed-Size
echo "== its files"
dpkg-deb -c "$deb" | awk '{ printf "%s %9s %s%s%s\n", $1, $3, $6, ($7 ? " " $7 : ""), ($8 ? " " $8 : "") }'

echo "== lintian (errors fail; warnings, information and pedantic notes are shown)"
# lintian would rather not run as root: a copy of the package is read as
# nobody.
checked=$(mktemp -d)
cp "$deb" "$checked/"
chmod -R a+rX "$checked"
as_user=()
command -v setpriv >/dev/null && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$checked")
lintian_out=$(timeout 600 "${as_user[@]}" lintian -I --pedantic --tag-display-limit 0 "$checked/$(basename "$deb")" 2>&1)
lintian_status=$?
rm -rf "$checked"
printf '%s\n' "${lintian_out:-(nothing)}"
printf '%s\n' "$lintian_out" | grep -q '^E: ' && fail "lintian reports errors"
[ "$lintian_status" -eq 0 ] || [ "$lintian_status" -eq 2 ] || fail "lintian ended with $lintian_status"

# What the package may leave: nothing. The machine's files before, to be
# compared with after its removal.
snapshot() { find /usr /etc /opt /var/lib/dpkg/info /var/lib/polkit-1 -xdev 2>/dev/null | sort; }
known=$(dpkg-query -W -f='${db:Status-Abbrev}' tarnwick 2>/dev/null)
case $known in
"" | "un "* | "pn "*) ;;
*)
  echo "== an earlier tarnwick package is known to dpkg ($known): purging it first"
  dpkg --purge tarnwick >/dev/null || fail "the earlier package could not be purged"
  ;;
esac
before=$(mktemp)
after=$(mktemp)
work=$(mktemp -d /tmp/tarnwick-package.XXXXXX)
chmod 755 "$work"
cleanup() {
  "$root/tools/demo/make_demo.sh" release "$work" 2>/dev/null
  rm -rf "$work" "$before" "$after"
}
trap cleanup EXIT
snapshot >"$before"

echo "== dpkg -i"
if ! timeout 300 dpkg -i "$deb"; then
  fail "dpkg -i failed"
  dpkg -r tarnwick >/dev/null 2>&1
  exit 1
fi

echo "== the installed menu entry, policy and manual pages"
desktop-file-validate /usr/share/applications/tarnwick.desktop || fail "desktop-file-validate"
policy=$(ls /usr/share/polkit-1/actions/*tarnwick*.policy)
xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy" || fail "the policy is not valid"
exec_path=$(xmllint --xpath 'string(//annotate[@key="org.freedesktop.policykit.exec.path"])' "$policy")
[ -x "$exec_path" ] && [ "$exec_path" = "$(readlink -f /usr/bin/tarnwick-cli | sed 's/-cli$//')" ] ||
  fail "the policy's program \"$exec_path\" is not the installed program"
grep -q '<annotate key="org.freedesktop.policykit.exec.allow_gui">true</annotate>' "$policy" || fail "the policy drops the display"
for page in tarnwick tarnwick-cli; do
  for lang in en ja; do
    file=$(man -w -L "$lang" "$page")
    case $lang in en) expected=/usr/share/man/man1/$page.1.gz ;; ja) expected=/usr/share/man/ja/man1/$page.1.gz ;; esac
    [ "$file" = "$expected" ] || fail "man -L $lang $page finds \"$file\", not $expected"
    warnings=$(LANG=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$expected" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page ($lang): $warnings"
  done
done

echo "== a key made from the installed paths only"
"$root/tools/demo/make_demo.sh" image "$work/demo.iso"
sysroot=$("$root/tools/demo/make_demo.sh" key "$work")
# Run in a mount namespace of its own where the source tree and the build
# tree are empty folders: whatever the programs need must come from the
# installed package.
unshare -m --propagation private bash -s "$root" "$build" "$work" "$sysroot" "$version" >"$work/run.log" 2>&1 <<'RUN'
set -u
root=$1 build=$2 work=$3 sysroot=$4 version=$5
for tree in "$build" "$root"; do mount -t tmpfs -o size=1m,mode=0755 hidden "$tree" || exit 3; done
[ -z "$(ls -A "$root")" ] || { echo "the source tree is still seen"; exit 3; }
cd "$work"
export PATH=/usr/sbin:/usr/bin:/sbin:/bin TARNWICK_SYSTEM_ROOT=$sysroot
echo "tarnwick-cli is $(command -v tarnwick-cli) -> $(readlink -f "$(command -v tarnwick-cli)")"
seen=$(tarnwick-cli --version)
[ "$seen" = "tarnwick-cli $version" ] || { echo "--version printed \"$seen\""; exit 4; }
echo "$seen"
listing=$(tarnwick-cli list --lang en) || { echo "list failed"; exit 5; }
printf '%s\n' "$listing"
key=$(printf '%s\n' "$listing" | awk -F'\t' '$2 == "USB key" { print $1; exit }')
[ -n "$key" ] || { echo "the demonstration's key is not listed"; exit 5; }
timeout 600 tarnwick-cli create --source "$work/demo.iso" --key "$key" --accept-licence --yes --verify \
  --lang en --progress=plain || { echo "create failed: $?"; exit 6; }
RUN
run_status=$?
cat "$work/run.log"
[ "$run_status" -eq 0 ] || fail "the installed programs did not make the key ($run_status)"
grep -qE '^[A-Z]: made$' "$work/run.log" || fail "no key was made"
part=$(sed -n 2p "$work/loop-devices")
fsck.fat -n "$part" >/dev/null && echo "the key's FAT: fsck.fat -n finds nothing wrong" ||
  fail "fsck.fat finds the made key's FAT damaged"
# The boot files came from the installed folder, the system's through its
# links: each is the system's file (resources/boot_files.txt, listed for
# this build by its configuration).
system_files=$build/boot_files_from_the_system.txt
[ -s "$system_files" ] || fail "$system_files lists no file"
while read -r on_key system; do
  MTOOLS_SKIP_CHECK=1 mtype -i "$part" "::$on_key" 2>/dev/null | cmp -s - "$system" ||
    fail "the key's $on_key is not the system's $system"
done <"$system_files"
"$root/tools/demo/make_demo.sh" release "$work"

echo "== dpkg -r"
timeout 300 dpkg -r tarnwick || fail "dpkg -r failed"
left=$(dpkg-query -W -f='${db:Status-Abbrev}' tarnwick 2>/dev/null)
case $left in
"" | "un "* | "pn "*) ;;
*) fail "dpkg still has the package: $left" ;;
esac
snapshot >"$after"
changed=$(diff "$before" "$after" | grep '^[<>]')
if [ -n "$changed" ]; then
  # Others may install packages meanwhile: what names us fails the test,
  # the rest is only shown.
  echo "files that differ from before the install:"
  printf '%s\n' "$changed"
  printf '%s\n' "$changed" | grep -qi tarnwick && fail "the package left files behind"
fi
echo "the package's test took $((SECONDS - started)) s"
[ "$status" -eq 0 ] && echo "built, lintian without errors, installed, key made and verified, removed cleanly"
exit $status
