#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need, when any is missing.
# Usage: scripts/deps.sh [build|test|desktops|wayland|run|screen|package]   (test adds the X11 tools the
# integration tests drive, the window managers CI runs them under, the clipboard manager
# xfce4-clipman, the file manager thunar that drags files onto the editor, and bindfs for a file
# system without unnamed files; desktops adds the heavier
# kwin_x11 and mutter; wayland the headless Wayland compositors and what drives them (PipeWire and
# GStreamer for mutter's screen cast, D-Bus for Python); screen the X server, input and
# XTest headers of the screen benchmark; package the tools that make and check the Debian package
# and the desktop files)
set -euo pipefail

kind=${1:-build}
x11_tests=(clang libclang-rt-dev xvfb xdotool xclip openbox xfwm4 dbus-daemon x11-utils imagemagick bindfs fuse3
  xfce4-clipman thunar)
wayland_tests=(weston sway xwayland qt6-wayland grim x11-xserver-utils wtype python3)
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev qt6-base-private-dev libxcb-xfixes0-dev libfontconfig-dev qt6-translations-l10n fonts-vlgothic)
case "$kind" in
  test) packages+=("${x11_tests[@]}" "${wayland_tests[@]}" clang-format) ;;
  desktops) packages+=("${x11_tests[@]}" kwin-x11 kwin-style-breeze mutter) ;;
  wayland) packages+=("${x11_tests[@]}" "${wayland_tests[@]}" mutter kwin-wayland wl-clipboard pipewire wireplumber
    gstreamer1.0-pipewire gstreamer1.0-tools python3-dbus python3-gi) ;;
  run) packages+=(xvfb ninja-build qt6-wayland) ;;
  screen) packages+=(xvfb xdotool libxtst-dev) ;;
esac
case "$kind" in
  test|package) packages+=(dpkg-dev file lintian desktop-file-utils appstream) ;;
esac

# One query for all of them: a start on a ready machine should not wait for one per package.
installed=$'\n'$(dpkg-query -W -f='${Package}:${Status}\n' "${packages[@]}" 2>/dev/null || true)$'\n'
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *$'\n'"$p:install ok installed"$'\n'* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run_as_root=()
elif command -v sudo >/dev/null 2>&1; then
  run_as_root=(sudo)
else
  echo "These Debian packages are missing and cannot be installed without root: ${missing[*]}" >&2
  echo "Install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${run_as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
