#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need. Idempotent: a machine
# that already has every package does nothing but say that it checked them; an installation
# shows apt's download and set-up lines, and the whole of apt's output when it fails.
set -euo pipefail

PKGS=(build-essential cmake ninja-build ccache mold pkg-config clang
      qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-svg-dev
      qt6-charts-dev libqt6opengl6-dev
      libxlsxwriter-dev libminizip-dev zlib1g-dev libjpeg-dev libcurl4-openssl-dev libzint-dev
      libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
      qt6-translations-l10n fonts-noto-cjk postgresql xvfb xauth poppler-utils jq)

echo "setup: checking the ${#PKGS[@]} Debian packages the project needs"
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  SUDO=(sudo)
fi
# Passed through env so that sudo's environment reset does not drop it.
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y
     -o Dpkg::Use-Pty=0 -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# apt's whole output goes to the log; its download and set-up lines are shown, so that a
# long first installation is seen to move.
Apt() {
  "${APT[@]}" "$@" 2>&1 | tee -a "$log" | { grep --line-buffered -E '^(Get:[0-9]+|Setting up) ' || true; } \
    | sed -u 's/^/setup:   /'
}
echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
# The package lists may never have been fetched on a fresh machine, or be stale: refresh first.
if ! Apt update || ! Apt install --no-install-recommends "${missing[@]}"; then
  cat "$log" >&2
  echo "setup: package installation failed" >&2
  exit 1
fi
echo "setup: packages installed"
