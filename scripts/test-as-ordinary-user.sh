#!/usr/bin/env bash
# Runs `make test` once more as an ordinary user, from a copy of this checkout
# (its committed state) in a private folder (mode 0700, as `mktemp -d` makes
# it) on a path with blanks and Turkish letters, where no other user can reach
# the build. Makes the user when missing (velunor-ci, or $VELUNOR_TEST_USER).
# Run as root, after scripts/install-deps.sh: an ordinary user cannot install
# packages. Extra arguments go to make (WERROR=ON, JOBS=4, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

user=${VELUNOR_TEST_USER:-velunor-ci}
if [ "$(id -u)" -ne 0 ]; then
  echo "test-as-ordinary-user.sh: makes a user and runs the suite as that user: run it as root" >&2
  exit 1
fi
id -u "$user" >/dev/null 2>&1 || useradd --create-home "$user"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
place="$work/çalışma ğ"
mkdir -p "$place" "$work/tmp"
# No hard links: the copy is given to the user, and its files must not be
# this checkout's own.
git clone --quiet --no-hardlinks "$PWD" "$place/velunor"
# The corpus of real-world files lies beside the checkout; where it is there,
# the copy gets it too, so that its sweeps run (without it they skip).
[ -d ../shared/corpus ] && mkdir "$place/shared" && cp -r ../shared/corpus "$place/shared/"
chown -R "$user:" "$work"
chmod 0700 "$work"

echo "make test as $user in $place/velunor"
# The user's own temporary folder; root's runtime folder is not the user's.
cd "$place/velunor"
runuser -u "$user" -- env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" make test "$@"
