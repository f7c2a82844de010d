#!/usr/bin/env bash
# The scripts' configure step on a folder that a plain `cmake -S . -B build` made with the other
# generator: it keeps that generator and still sets what the scripts ask for.
# Usage: configure_test.sh SOURCE_DIR
set -euo pipefail
source=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# The scripts configure only through scripts/configure.
if grep -n 'cmake -S\|cmake -B' "$source/scripts/build" "$source/scripts/test"; then
  echo "a script configures a folder by itself"
  exit 1
fi

cmake -S "$source" -B "$folder" -G "Unix Makefiles" -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null
"$source/scripts/configure" "$folder" -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_WERROR=ON
for line in 'CMAKE_GENERATOR:INTERNAL=Unix Makefiles' 'CMAKE_BUILD_TYPE:STRING=Debug' \
            'KESTROVA_WERROR:BOOL=ON'; do
  grep -qxF "$line" "$folder/CMakeCache.txt" || { echo "missing from the cache: $line"; exit 1; }
done
