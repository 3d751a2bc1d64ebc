# Sourced by the scripts that boot a made key in qemu: the skip where loop
# devices cannot be used (exit code 77), a work folder, and qemu stopped and
# the folder removed however the script ends. Sets `work`; a script that
# starts qemu in the background puts its process id in `qemu_pid`.

if [ "$(id -u)" -ne 0 ] || [ ! -e /dev/loop-control ]; then
  echo "skipped: loop devices need root and /dev/loop-control"
  exit 77
fi

work=$(mktemp -d)
qemu_pid=
cleanup() {
  if [ -n "$qemu_pid" ]; then
    kill "$qemu_pid" 2>/dev/null
    wait "$qemu_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
