#!/usr/bin/env bash
# The virtual machine the tier boots: Debian's own kernel and a small
# initramfs, made from Debian packages that are downloaded (never installed
# on this machine) and cached under build/vm, keyed on their versions.
#
#   machine.sh BUILD_DIR
#
# Prints the folder that holds `vmlinux` and `initrd.cpio`. The initramfs is
# two archives one after the other, which the kernel unpacks in turn: the
# cached base (busybox, the kernel's modules for USB storage, SCSI, CD/DVD,
# FAT and loop devices, and the programs the product runs with their
# libraries) and the product, made anew on each call: the files of the
# build's Debian package as it installs them, and the guest's scripts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "$1")
vm=$root/build/vm
mkdir -p "$vm/debs"

die() {
  echo "vm machine: $*" >&2
  exit 1
}
for tool in apt-get dpkg-deb depmod cpio xz; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/install-deps.sh installs it)"
done

# The Debian package of a version, downloaded once into build/vm/debs.
fetched() { # package version
  local deb
  deb=$(ls "$vm/debs/$1_"*"_amd64.deb" 2>/dev/null | while read -r f; do
    [ "$(dpkg-deb -f "$f" Version)" = "$2" ] && echo "$f"
  done | head -1)
  if [ -z "$deb" ]; then
    (cd "$vm/debs" && apt-get download -q "$1=$2" >/dev/null 2>&1) || die "apt-get download $1=$2 failed"
    deb=$(ls -t "$vm/debs/$1_"*"_amd64.deb" | head -1)
  fi
  echo "$deb"
}
candidate() { apt-cache policy "$1" | awk '/Candidate:/ { print $2 }'; }

kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
[ -n "$kernel_package" ] || die "apt-cache does not know linux-image-amd64 (run apt-get update)"
kernel_version=$(candidate "$kernel_package")
busybox_version=$(candidate busybox-static)
# What is copied from this machine's own packages counts in the key too.
host_packages=(dosfstools mtools syslinux syslinux-common syslinux-efi libc6 libstdc++6 libexpat1)
host_versions=$(dpkg-query -W -f='${Package}=${Version}\n' "${host_packages[@]}" 2>/dev/null) ||
  die "not installed here: one of ${host_packages[*]} (tools/install-deps.sh installs them)"
key=$(printf '%s\n' "$kernel_package=$kernel_version" "busybox-static=$busybox_version" "$host_versions" \
  "$(sha256sum "$here/machine.sh" | cut -c1-16)" | sha256sum | cut -c1-16)
base=$vm/base-$key

modules=(xhci-pci xhci-hcd ehci-pci ehci-hcd usb-storage uas sd_mod sr_mod isofs fat vfat nls_ascii nls_cp437
  nls_cp850 nls_iso8859-1 nls_utf8 loop virtio_blk virtio_pci ahci ata_piix)

make_base() {
  local tmp=$vm/base.tmp
  rm -rf "$tmp" && mkdir -p "$tmp/unpacked" "$tmp/root"
  echo "vm machine: $kernel_package $kernel_version, busybox-static $busybox_version" >&2
  dpkg-deb -x "$(fetched "$kernel_package" "$kernel_version")" "$tmp/unpacked"
  dpkg-deb -x "$(fetched busybox-static "$busybox_version")" "$tmp/unpacked"
  local kver
  kver=$(ls "$tmp/unpacked/lib/modules")
  # The ELF kernel inside the compressed one: qemu starts it directly (PVH),
  # which spares the decompression that takes seconds without KVM.
  local vmlinuz=$tmp/unpacked/boot/vmlinuz-$kver offset
  offset=$(grep -abo $'\xfd7zXZ\x00' "$vmlinuz" | head -1 | cut -d: -f1)
  [ -n "$offset" ] || die "no XZ stream in $vmlinuz"
  tail -c +$((offset + 1)) "$vmlinuz" | xz -dc --single-stream >"$tmp/vmlinux" 2>/dev/null || true
  readelf -n "$tmp/vmlinux" 2>/dev/null | grep -q Xen || die "the kernel has no PVH entry"

  # The modules the machine loads and those they need, by the kernel's own
  # dependency list.
  depmod -b "$tmp/unpacked" "$kver"
  local dep=$tmp/unpacked/lib/modules/$kver/modules.dep wanted=() m path
  for m in "${modules[@]}"; do
    path=$(grep -E "/${m//[-_]/[-_]}\.ko(\.xz)?:" "$dep" | cut -d: -f1)
    [ -n "$path" ] || die "the kernel has no module $m"
    wanted+=("$path" $(grep -E "^$path:" "$dep" | cut -d: -f2))
  done
  local r=$tmp/root
  for path in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    mkdir -p "$r/lib/modules/$kver/$(dirname "$path")"
    cp "$tmp/unpacked/lib/modules/$kver/$path" "$r/lib/modules/$kver/$path"
  done
  cp "$tmp/unpacked/lib/modules/$kver/modules.builtin"* "$tmp/unpacked/lib/modules/$kver/modules.order" \
    "$r/lib/modules/$kver/"
  depmod -b "$r" "$kver"

  mkdir -p "$r/bin" "$r/sbin" "$r/usr/bin" "$r/usr/sbin" "$r/etc"
  cp "$tmp/unpacked/bin/busybox" "$r/bin/busybox"
  local applet
  for applet in $("$r/bin/busybox" --list); do
    [ -e "$r/bin/$applet" ] || ln -s busybox "$r/bin/$applet"
  done
  # The programs the product runs, as this machine's packages install them
  # (documentation left out), with mtools' code pages.
  local package file
  for package in dosfstools mtools syslinux syslinux-common syslinux-efi; do
    dpkg -L "$package" | while read -r file; do
      case $file in /usr/share/doc/* | /usr/share/man/* | /usr/share/lintian/* | /usr/share/info/*) continue ;; esac
      if [ -L "$file" ] || [ -f "$file" ]; then
        mkdir -p "$r$(dirname "$file")"
        cp -a "$file" "$r$file"
      fi
    done
  done
  local gconv=/usr/lib/x86_64-linux-gnu/gconv
  mkdir -p "$r$gconv"
  cp -a "$gconv/IBM437.so" "$gconv/IBM850.so" "$gconv/gconv-modules" "$gconv/gconv-modules.d" "$r$gconv/"
  libraries_of "$r" /usr/sbin/mkfs.fat /usr/sbin/fsck.fat /usr/bin/mtools /usr/bin/syslinux
  mkdir -p "$r/lib64"
  echo "root:x:0:0:root:/:/bin/sh" >"$r/etc/passwd"
  echo "root:x:0:" >"$r/etc/group"

  (cd "$r" && find . | cpio -o -H newc --quiet) >"$tmp/base.cpio"
  rm -rf "$base"
  mkdir -p "$base"
  mv "$tmp/vmlinux" "$tmp/base.cpio" "$base/"
  echo "$kver" >"$base/kernel-release"
  rm -rf "$tmp"
  # Older bases go: one machine is kept.
  find "$vm" -maxdepth 1 -name 'base-*' ! -name "base-$key" -exec rm -rf {} +
}

# Copies into the tree ROOT the shared libraries the programs need, as this
# machine resolves them (the guest is the same Debian).
libraries_of() { # root program...
  local r=$1 lib
  shift
  for lib in $(ldd "$@" 2>/dev/null | grep -oE '/[^ ]+\.so[^ ]*' | sort -u); do
    mkdir -p "$r$(dirname "$lib")"
    cp -L "$lib" "$r$lib"
  done
}

[ -f "$base/base.cpio" ] && [ -f "$base/vmlinux" ] || make_base

# The product: the files of the build's package, made by cpack when there
# is none newer than the programs.
deb=$(ls -t "$build"/package/tarnwick_*_amd64.deb 2>/dev/null | head -1 || true)
newest=$(find "$build/ui/cli/tarnwick-cli" "$build/ui/qt/tarnwick" "$build/ui/key_installer" -maxdepth 1 -type f \
  -newer "${deb:-/nonexistent}" 2>/dev/null | head -1 || true)
if [ -z "$deb" ] || [ -n "$newest" ]; then
  echo "vm machine: making the package (cpack -G DEB)" >&2
  (cd "$build" && cpack -G DEB >"$build/package.cpack.log" 2>&1) || die "cpack failed: see $build/package.cpack.log"
  deb=$(ls -t "$build"/package/tarnwick_*_amd64.deb | head -1)
fi
out=$vm/run
rm -rf "$out.tmp" && mkdir -p "$out.tmp/root"
dpkg-deb -x "$deb" "$out.tmp/root"
libraries_of "$out.tmp/root" "$out.tmp/root/usr/lib/tarnwick/tarnwick-cli" \
  "$out.tmp/root/usr/lib/tarnwick/tarnwick-key-installer"
mkdir -p "$out.tmp/root/vm"
cp "$here"/guest/* "$out.tmp/root/vm/"
chmod 755 "$out.tmp/root/vm/init"
ln -s vm/init "$out.tmp/root/init"
(cd "$out.tmp/root" && find . | cpio -o -H newc --quiet) >"$out.tmp/product.cpio"
cat "$base/base.cpio" "$out.tmp/product.cpio" >"$out.tmp/initrd.cpio"
rm -rf "$out.tmp/root" "$out.tmp/product.cpio"
ln -s "$base/vmlinux" "$out.tmp/vmlinux"
cp "$base/kernel-release" "$out.tmp/"
echo "$deb" >"$out.tmp/package"
rm -rf "$out"
mv "$out.tmp" "$out"
echo "$out"
