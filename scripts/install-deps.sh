#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velunor need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6svg6
  qt6-translations-l10n
  libsqlite3-dev libjpeg62-turbo-dev libuemf-dev libcsv-dev libphonenumber-dev
  sqlite3
  libbenchmark-dev
  # abook: only bench_exchange runs it, as the yardstick for the vCard import
  # (abook --convert reading the same file)
  abook
  clang libclang-rt-14-dev
  fonts-liberation fonts-dejavu-core
  xvfb
  dpkg-dev lintian desktop-file-utils appstream
  # Test-only: xdg-utils (xdg-mime), which file types the installed desktop
  # entries claim as their default opener.
  xdg-utils
  # --- Run endings and second starts on real desktops (app/, tests/app) ---
  # libxcb1-dev: a second start's request to raise the open window on X11.
  # Also the about box's and the help window's title-bar hints (platform/controls).
  libxcb1-dev
  # Test-only: qt6-wayland and weston, the Wayland plugin under a real
  # compositor (weston's x11 backend inside Xvfb); openbox, xdotool and
  # x11-utils (xprop), a second start raising the open window under a window
  # manager. qt6-wayland is also recommended by the package.
  qt6-wayland weston openbox xdotool x11-utils xauth
  # --- end of the run-ending block ---
  # Test-only: setfacl and getfacl, a rewritten table keeping its access list;
  # mkfs.btrfs and mkfs.xfs, a full disk where a copy shares its blocks.
  acl btrfs-progs xfsprogs
  # --- CardDAV sync (sync/, app/aktar sync, tests/sync) ---
  # qtkeychain-qt6-dev: the account's password in the desktop's keyring
  # (libsecret, loaded by QtKeychain at run time).
  qtkeychain-qt6-dev
  # Test-only: radicale and xandikos, the two CardDAV servers every sync test
  # runs against on 127.0.0.1; dbus (dbus-run-session), gnome-keyring and
  # libsecret-tools (secret-tool), a keyring unlocked for the password test.
  radicale xandikos dbus gnome-keyring libsecret-tools
  # vdirsyncer: only bench_sync runs it, the yardstick for a first sync
  vdirsyncer
  # --- end of the sync block ---
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# As root the packages go in directly; anyone else needs sudo. A Debian set up
# with a root password only has no sudo: then say how to run this as root.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: not root and no sudo; run it as root: su -c ./scripts/install-deps.sh" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
