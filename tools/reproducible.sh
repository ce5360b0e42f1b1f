#!/usr/bin/env bash
# reproducible.sh JOBS: builds korvane.exe of both bitnesses a second time, from a copy of the
# tree in another folder (build/second-copy/src, built in build/second-copy/<platform>), and
# passes when each image and its debug file are byte for byte those of build/<platform>.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-2}
work=$root/build/second-copy
rm -rf "$work" && mkdir -p "$work/src"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$work/src" -xf -

status=0
for build in x86:i686-w64-mingw32 x64:x86_64-w64-mingw32; do
  platform=${build%%:*}; toolchain=${build#*:}
  cmake -S "$work/src" -B "$work/$platform" -DCMAKE_TOOLCHAIN_FILE="cmake/$toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >"$work/$platform.log" 2>&1 &&
    cmake --build "$work/$platform" --target korvane -j "$jobs" >>"$work/$platform.log" 2>&1 ||
    { cat "$work/$platform.log"; echo "reproducible: the second $platform build failed"; status=1; continue; }
  for file in korvane.exe korvane.exe.debug; do
    if cmp -s "$root/build/$platform/$file" "$work/$platform/$file"; then
      echo "reproducible: $platform/$file is the same in both builds"
    else
      echo "reproducible: $platform/$file DIFFERS between build/$platform and $work/$platform"
      status=1
    fi
  done
done
exit $status
