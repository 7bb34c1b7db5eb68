#!/usr/bin/env bash
# One-time (and idempotent) machine set-up: Debian packages only, run as root.
# Enables the distribution's non-free component from the machine's own apt configuration,
# then installs the plotting library, its runtime, the source extractor, the outline font (and
# FreeType) that the build renders the Chinese captions' bitmap fonts from, and the test helpers.
set -u

step() { printf '== setup: %s\n' "$*"; }
fail() { printf 'setup: FAILED: %s\n' "$*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then exec sudo -E bash "$0" "$@"; fi
  fail "must run as root (apt-get install)"
fi

export DEBIAN_FRONTEND=noninteractive

packages=(pgplot5 gfortran libgfortran5 libx11-dev libpng-dev zlib1g-dev source-extractor
          xvfb xdotool x11-apps ghostscript giflib-tools libgif-dev netpbm fitsverify python3-astropy
          cmake ninja-build g++ libgtest-dev libbenchmark-dev clang libclang-rt-dev eog fonts-wqy-zenhei
          libfreetype-dev python3-pil locales)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  # pgplot5 lives in non-free: derive a sources entry from the machine's own one.
  src=/etc/apt/sources.list.d/debian.sources
  dst=/etc/apt/sources.list.d/nonfree.sources
  if [ ! -f "$dst" ]; then
    step "enabling the non-free component"
    if [ -f "$src" ]; then
      sed 's/^Components: main$/Components: non-free/' "$src" > "$dst" || fail "writing $dst"
    elif [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed -E 's/ main( .*)?$/ non-free/' \
        > /etc/apt/sources.list.d/nonfree.list || fail "writing nonfree.list"
    else
      fail "no apt sources found to derive the non-free entry from"
    fi
  fi
  step "apt-get update"
  apt-get update -q >/tmp/setup-apt-update.log 2>&1 || { tail -20 /tmp/setup-apt-update.log >&2; fail "apt-get update"; }
  step "installing: ${missing[*]}"
  for attempt in 1 2; do
    if apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/setup-apt-install.log 2>&1; then
      break
    fi
    if [ "$attempt" = 2 ]; then
      tail -30 /tmp/setup-apt-install.log >&2
      fail "apt-get install of ${missing[*]}"
    fi
    sleep 5
  done
  for p in "${missing[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || fail "package $p did not install"
  done
fi

# The extractor is installed as source-extractor; the system starts it as sex.
if ! command -v sex >/dev/null 2>&1; then
  step "linking sex to source-extractor"
  [ -x /usr/bin/source-extractor ] || fail "source-extractor missing"
  ln -sf /usr/bin/source-extractor /usr/local/bin/sex || fail "linking /usr/local/bin/sex"
fi

# The tests read numbers under a locale that writes decimal commas.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  step "generating the locale de_DE.UTF-8"
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 || fail "localedef de_DE.UTF-8"
fi

[ -f /usr/lib/libpgplot.a ] || fail "plotting library archive /usr/lib/libpgplot.a missing"
step "done"
