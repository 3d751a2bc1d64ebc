# The Debian package, tarnwick_<version>_amd64.deb, made by `cpack -G DEB`
# in the build folder (tools/package/test_deb.sh makes and checks it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarnwick developers <developers@tarnwick.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarnwick.org/")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnwick turns a USB flash key into a bootable copy of a supported vendor
CD/DVD or ISO image, and adds further images to a key made for several.
The wizard starts from the desktop's menu and asks for the administrator's
password through polkit; tarnwick-cli makes keys from the command line.")
# The libraries (Qt 6 Widgets, the C++ runtime) as dpkg-shlibdeps finds
# them; then what the programs run: mkfs.fat, SYSLINUX's installer (which
# writes through mtools) and its modules, pkexec for the rights, and, where
# the kernel has no vfat, FUSE's FAT; xhost lets root reach the display.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dosfstools, mtools, syslinux, syslinux-common, syslinux-efi, pkexec, polkitd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fusefat, x11-xserver-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
