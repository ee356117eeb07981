# Sourced by ./test and ./run: installs the Debian packages the build needs when they are
# missing (one apt-get update, then one apt-get install), then configures and builds in Release.
# BUILD_DIR selects the build folder (default: build).

ARDEL_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev
  qt6-base-dev libqt6sql6-sqlite
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev  # STEP import and STL export of the CAD host
  libocct-ocaf-dev libocct-visualization-dev  # the STEP translator reads assemblies with the XCAF document
  qt6-translations-l10n  # Qt's own texts (file dialogs, standard buttons) in French
  fonts-dejavu-core  # a font, so that drawing sheets render their texts offscreen
  poppler-utils  # pdftoppm and pdftotext: the printout tests render their PDF and measure the page
  linuxcnc-uspace  # rs274, the RS274/NGC interpreter the NC program tests run the programs through
  locales  # fr_FR.UTF-8, under which the tests check that numbers keep their point
)

ardel_install_missing() {
  local missing=()
  for p in "${ARDEL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# The NC program tests run their programs through rs274, which ardel_install_missing installs.
# Where it should be there, a missing interpreter is an error: ARDEL_REQUIRE_RS274=1 makes
# those tests fail instead of skipping.
ardel_require_rs274() {
  if [ ! -x /usr/bin/rs274 ]; then
    echo "rs274 is missing (package linuxcnc-uspace): the NC program tests need it" >&2
    return 1
  fi
  export ARDEL_REQUIRE_RS274=1
}

# The number-text tests also run under a French locale (decimal comma), which a fresh machine
# lacks: generate fr_FR.UTF-8 when it is missing.
ardel_french_locale() {
  locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "fr_FR.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null || return 1
  fi
  $sudo locale-gen >/dev/null || return 1
}

ardel_build() {
  local root="$1"
  BUILD_DIR="${BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  cmake --build "$BUILD_DIR" -j "$(nproc)" || return 1
}
