#!/usr/bin/env bash
# Builds the release programs with the build settings of the environment or of
# CMake variables given as arguments (local defaults for whatever is unset; see
# the README) and writes the packages into build/packages/:
#   tamiro_<version>_amd64.deb       Debian and Ubuntu (CPack)
#   tamiro-<version>-setup-x64.exe   the per-user Windows installer (NSIS)
# Example: bash scripts/package.sh -DTAMIRO_SERVICE_BASE_URL=https://api.tamiro.example
# Options before the settings: --deb-only (no Windows installer) and
# --output <folder> (instead of build/packages).
set -euo pipefail
cd "$(dirname "$0")/.."

release=build/release
packages=$PWD/build/packages
windows=true
while [ $# -gt 0 ]; do
  case $1 in
    --deb-only) windows=false; shift ;;
    --output) packages=$(realpath -m "${2:?--output needs a folder}"); shift 2 ;;
    *) break ;;
  esac
done
bash scripts/setup.sh
mkdir -p "$packages"

# A setting left unset goes back to its local default, even if an earlier run
# of this script had set it.
settings=()
for name in TAMIRO_SERVICE_BASE_URL TAMIRO_CAPTCHA_SITE_KEY TAMIRO_CAPTCHA_SCRIPT_URL TAMIRO_APP_IDENTIFIER \
  TAMIRO_SUPPORT_URL TAMIRO_TERMS_URL TAMIRO_WEB_FONT_URL TAMIRO_VERSION TAMIRO_APT_REPOSITORY_URL TAMIRO_APT_KEYRING; do
  if [ -n "${!name+set}" ]; then settings+=("-D$name=${!name}"); else settings+=("-U$name"); fi
done

# Debian's hardening flags (stack protector, fortified functions, full RELRO,
# position-independent code) at -O2, without debug information: the program
# is stripped anyway.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g \
  dpkg-buildflags --get "$1" 2>/dev/null; }
configure() {
  cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTAMIRO_BUILD_SERVICE=OFF -DTAMIRO_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
    "${settings[@]}" "$@" >/dev/null
}
configure -DTAMIRO_BUILD_WEB=ON -DTAMIRO_WEB_DIR="$PWD/$release/web" "$@"

# The web client does not depend on the compiler's flags: when the development
# build made it with the same settings, its copy (brought up to date first) is
# packed instead of building it once more.
development=build/cmake
client_settings() { grep -E '^TAMIRO_[A-Z_]+_(URL|KEY|IDENTIFIER):' "$1/CMakeCache.txt" | grep -v '^TAMIRO_APT_' | sort; }
if [ -f "$development/CMakeCache.txt" ] && grep -q '^TAMIRO_BUILD_WEB:BOOL=ON' "$development/CMakeCache.txt" &&
  [ "$(client_settings "$development")" = "$(client_settings "$release")" ]; then
  ninja -C "$development" host/web-build.stamp >/dev/null
  configure -DTAMIRO_BUILD_WEB=OFF -DTAMIRO_WEB_DIR="$PWD/build/web" "$@"
fi
cmake --build "$release" -j "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
echo "== Debian package"
(cd "$release" && cpack -G DEB -B "$packages" >/dev/null)
rm -rf "$packages/_CPack_Packages"
built=("$packages/tamiro_${version}_amd64.deb")

if $windows; then
  echo "== Windows installer"
  TAMIRO_LINUX_BUILD=$release bash scripts/build-windows.sh
  TAMIRO_APP_IDENTIFIER=$(sed -n 's/^TAMIRO_APP_IDENTIFIER:STRING=//p' "$release/CMakeCache.txt") \
    bash packaging/windows/build-installer.sh build/windows/cmake/host/tamiro.exe "$packages" "$version" >/dev/null
  built+=("$packages/tamiro-$version-setup-x64.exe")
fi
for package in "${built[@]}"; do
  printf '%10d bytes  %s\n' "$(stat -c %s "$package")" "${package#"$PWD"/}"
done
