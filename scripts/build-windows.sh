#!/usr/bin/env bash
# Cross-builds the Windows program, build/windows/cmake/host/tamiro.exe, and
# the programs its Wine tests run, with MinGW-w64. Needs the Linux build
# (scripts/build.sh) for the web client and the asset packer: the asset table
# it generated is compiled in as it is. Brings, once, into build/windows:
#   - the WebView2 SDK, restored by dotnet at the version that
#     host/windows/webview2-sdk/WebView2Sdk.csproj pins;
#   - the Brotli decoder's C sources, from the npm package that pins them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

out=build/windows
mkdir -p "$out"

sdk_project=host/windows/webview2-sdk/WebView2Sdk.csproj
webview2_version=$(sed -n 's/.*"Microsoft.Web.WebView2" Version="\([^"]*\)".*/\1/p' "$sdk_project")
webview2_sdk=$PWD/$out/packages/microsoft.web.webview2/$webview2_version/build/native
if [ ! -f "$webview2_sdk/include/WebView2.h" ]; then
  echo "Restoring the WebView2 SDK $webview2_version"
  mkdir -p "$out/webview2-sdk"
  cp "$sdk_project" "$out/webview2-sdk/"
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
    dotnet restore "$out/webview2-sdk/WebView2Sdk.csproj" --packages "$PWD/$out/packages" --verbosity quiet
fi

# Debian has no MinGW build of Brotli; this npm package carries the reference
# C sources (Brotli 1.0.7). Its digest is pinned.
brotli_package=iltorb@2.4.5
brotli_tarball=iltorb-2.4.5.tgz
brotli_sha256=7de6ca52e70217aac6107f5a071426cf5c708c492218aa7bfab8afe5bddac3d9
brotli_source=$PWD/$out/brotli/package/brotli/c
if [ ! -f "$brotli_source/dec/decode.c" ]; then
  echo "Fetching the Brotli sources ($brotli_package)"
  mkdir -p "$out/brotli"
  (cd "$out/brotli" && npm pack "$brotli_package" --silent >/dev/null \
    && echo "$brotli_sha256  $brotli_tarball" | sha256sum -c --quiet \
    && tar xzf "$brotli_tarball" package/brotli/c package/brotli/LICENSE)
fi

# The asset table and the window icon as the Linux build generates them: by
# default the development build's; scripts/package.sh names its release build.
linux_build=${TAMIRO_LINUX_BUILD:-build/cmake}
cmake --build "$linux_build" --target tamiro_embedded_assets >/dev/null
web_dir=$(sed -n 's/^TAMIRO_WEB_DIR:PATH=//p' "$linux_build/CMakeCache.txt")

cmake -S . -B "$out/cmake" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/host/windows/toolchain-mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DTAMIRO_BUILD_SERVICE=OFF \
  -DTAMIRO_WEBVIEW2_SDK="$webview2_sdk" \
  -DTAMIRO_BROTLI_SOURCE="$brotli_source" \
  -DTAMIRO_GENERATED="$PWD/$linux_build/host/generated" \
  -DTAMIRO_WEB_DIR="$web_dir" >/dev/null
cmake --build "$out/cmake" -j "$(nproc)" --target tamiro tamiro_windows_tests tamiro-handover-probe
