#!/usr/bin/env bash
# Installs what is missing, builds what the package ships into build/ (the
# programs, icons and manual pages; not the tests and benchmarks, which
# ./test builds) and makes the Debian package
# build/package/tq612_<version>_<arch>.deb (install it with
# `sudo apt install ./build/package/tq612_*.deb`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh tq612-shipped
cd build
cpack -G DEB >/dev/null
ls -1 "$PWD"/package/tq612_*.deb
