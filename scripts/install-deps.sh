#!/bin/sh
# Installs what the build and the tests need on Debian 12, once: nothing is
# done when every package is there. As root it installs with apt-get (adding
# the i386 architecture for the 32-bit build); otherwise it prints the exact
# packages to install and stops.
set -eu

native="cmake ninja-build g++ g++-multilib make ccache binutils pkg-config
libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev libpng-dev libexif-dev
libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libfreetype-dev fonts-dejavu-core
libsdl2-dev xvfb xauth clang libclang-rt-14-dev nlohmann-json3-dev"
# ffprobe reads back the MP4 files of the rendered clips in the end-to-end tests.
native="$native ffmpeg"
# djpeg reads back the JPEG files the plug-in saves; cjpeg is the reference of its bench.
native="$native libjpeg-turbo-progs"
# The 32-bit build covers the plug-in and the stand-in without video decoding
# and without a real window, which keeps its packages few.
# The Windows build: the mingw-w64 cross compilers (POSIX threads, for
# std::thread) and wine to run its tests; GoogleTest is built from the sources
# that libgtest-dev ships.
windows="g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386"
i386="libgtest-dev:i386 libjpeg62-turbo-dev:i386 libpng-dev:i386 libexif-dev:i386 libfreetype-dev:i386"

missing=""
for p in $native $i386 $windows; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "lumoria2 needs these packages; as root, run:" >&2
  case "$missing" in *:i386*) echo "  dpkg --add-architecture i386" >&2 ;; esac
  echo "  apt-get update && apt-get install -y$missing" >&2
  exit 1
fi

case "$missing" in
  *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
esac
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing
