#!/usr/bin/env bash
# Installs what is missing, builds the native program and runs its main job.
#
# The wizard does not exist yet. Until it does, the main job is what the
# wizard's first half does with an image: make a small demonstration medium
# (tools/demo/medium) into an ISO image, show what the program reads from it
# (mediainfo: the definition's values and file-system commands), list it, and
# extract it onto a folder standing in for the key.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$(nproc)"

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo/medium"
cp -r tools/demo/medium/. "$demo/medium/"
# The image reader takes images larger than 2 MiB, as real media are.
head -c 3000000 /dev/zero >"$demo/medium/filler.bin"
xorriso -as mkisofs -quiet -V DEMO -J -joliet-long -R -o "$demo/demo.iso" "$demo/medium" >/dev/null 2>&1

bin=build/native/tools
echo "== mediainfo $demo/demo.iso"
"$bin/mediainfo/mediainfo" "$demo/demo.iso"
echo
echo "== isotool ls $demo/demo.iso"
"$bin/isotool/isotool" ls "$demo/demo.iso"
echo
echo "== isotool extract $demo/demo.iso / $demo/key"
"$bin/isotool/isotool" extract "$demo/demo.iso" / "$demo/key"
echo "result: $?"

# Without a display the wizard is the command line: what it would offer on
# this machine, keys and CD/DVD drives (a listing writes nothing).
if [ -z "${DISPLAY:-}" ]; then
  echo
  echo "== tarnwick-cli list"
  build/native/ui/cli/tarnwick-cli list
fi
