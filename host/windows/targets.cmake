# The Windows program, cross-built with MinGW-w64 (scripts/build-windows.sh):
# the portable core, the asset table that the Linux build generated, the
# backend in src/win and its resources. Inputs, all folders:
#   TAMIRO_WEBVIEW2_SDK   build/native of the restored Microsoft.Web.WebView2 package
#   TAMIRO_BROTLI_SOURCE  the c/ folder of the Brotli sources (the decoder is compiled in)
#   TAMIRO_GENERATED      the Linux build's generated sources (asset table, window icon)
foreach(input TAMIRO_WEBVIEW2_SDK TAMIRO_BROTLI_SOURCE TAMIRO_GENERATED)
  if(NOT IS_DIRECTORY "${${input}}")
    message(FATAL_ERROR "${input} must name a folder (got \"${${input}}\")")
  endif()
endforeach()

# Nothing but the program's own build folder and the named package folders
# join the include path: nlohmann/json is header-only and is taken from the
# build machine through a link of its own.
set(json_include "${CMAKE_CURRENT_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${json_include}")
file(CREATE_LINK /usr/include/nlohmann "${json_include}/nlohmann" SYMBOLIC)

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# One executable with nothing beside it: the C and C++ runtimes linked in.
add_link_options(-static -static-libgcc -static-libstdc++ -s)

file(GLOB brotli_sources "${TAMIRO_BROTLI_SOURCE}/common/*.c" "${TAMIRO_BROTLI_SOURCE}/dec/*.c")
add_library(tamiro_brotli_dec STATIC ${brotli_sources})
target_include_directories(tamiro_brotli_dec PUBLIC "${TAMIRO_BROTLI_SOURCE}/include")
target_compile_options(tamiro_brotli_dec PRIVATE -w)

configure_file(src/app/build_info.h.in "${CMAKE_CURRENT_BINARY_DIR}/generated/app/build_info.h" @ONLY)
add_library(tamiro_host_core STATIC ${core_sources})
target_include_directories(tamiro_host_core PUBLIC src "${CMAKE_CURRENT_BINARY_DIR}/generated" "${json_include}")
target_link_libraries(tamiro_host_core PUBLIC tamiro_brotli_dec)

add_library(tamiro_embedded_assets STATIC "${TAMIRO_GENERATED}/embedded_assets.cpp")
target_include_directories(tamiro_embedded_assets PUBLIC src)

# What runs and is tested under Wine: the registry, the single instance, the
# process's own facts. The window needs the WebView2 runtime.
add_library(tamiro_win_platform STATIC
  src/platform/big_stack_thread.cpp
  src/platform/registry_scheme.cpp
  src/win/current_user_registry.cpp
  src/win/instance_pipe.cpp
  src/win/launch_facts.cpp
  src/win/user_identity.cpp
  src/win/wide_text.cpp)
target_link_libraries(tamiro_win_platform PUBLIC tamiro_host_core advapi32)

# WebView2's static loader is built for MSVC; msvc_runtime_bridge.cpp gives it
# the few runtime symbols MinGW lacks. Its interface IDs are defined in the
# loader as well, so the header's own copies become weak.
add_library(tamiro_webview2 INTERFACE)
target_include_directories(tamiro_webview2 INTERFACE "${TAMIRO_WEBVIEW2_SDK}/include" "${CMAKE_CURRENT_SOURCE_DIR}/src/win/sdk_shims")
target_compile_definitions(tamiro_webview2 INTERFACE selectany=weak)
target_compile_options(tamiro_webview2 INTERFACE -Wno-unknown-pragmas)
target_link_libraries(tamiro_webview2 INTERFACE "${TAMIRO_WEBVIEW2_SDK}/x64/WebView2LoaderStatic.lib" ole32 shlwapi version)

add_executable(tamiro WIN32
  src/win/main.cpp
  src/win/bridge_scripts.cpp
  src/win/default_handler.cpp
  src/win/main_window.cpp
  src/win/msvc_runtime_bridge.cpp
  src/win/web_view.cpp
  src/win/resources/tamiro.rc)
target_link_options(tamiro PRIVATE -municode)
target_link_libraries(tamiro PRIVATE tamiro_win_platform tamiro_embedded_assets tamiro_webview2 shell32 user32 gdi32)
set_source_files_properties(src/win/resources/tamiro.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/win/resources/tamiro.manifest;${CMAKE_SOURCE_DIR}/assets/icons/icon.ico")
target_include_directories(tamiro PRIVATE "${CMAKE_SOURCE_DIR}/assets/icons")

if(TAMIRO_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_CURRENT_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # The tests compress their own fixture tables.
  file(GLOB brotli_encoder_sources "${TAMIRO_BROTLI_SOURCE}/enc/*.c")
  add_library(tamiro_brotli_enc STATIC ${brotli_encoder_sources})
  target_link_libraries(tamiro_brotli_enc PUBLIC tamiro_brotli_dec)
  target_compile_options(tamiro_brotli_enc PRIVATE -w)
  add_library(tamiro_content_types STATIC tools/content_type.cpp)
  target_include_directories(tamiro_content_types PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
  # The portable core's tests and the Windows backend's, in one program so
  # Wine starts once.
  add_executable(tamiro_windows_tests
    tests/fixture_asset_table.cpp
    tests/asset_resolver_test.cpp
    tests/content_type_test.cpp
    tests/app_config_test.cpp
    tests/bridge_rules_test.cpp
    tests/bridge_messages_test.cpp
    tests/download_name_test.cpp
    tests/embedded_asset_table_test.cpp
    tests/navigation_policy_test.cpp
    tests/uri_text_test.cpp
    tests/windows/current_user_registry_test.cpp
    tests/windows/instance_pipe_test.cpp)
  target_link_libraries(tamiro_windows_tests PRIVATE tamiro_win_platform tamiro_embedded_assets tamiro_content_types
    tamiro_brotli_enc gtest_main)
  target_compile_definitions(tamiro_windows_tests PRIVATE TAMIRO_WEB_DIR="${TAMIRO_WEB_DIR}")
  add_executable(tamiro-handover-probe tests/windows/handover_probe.cpp)
  target_link_libraries(tamiro-handover-probe PRIVATE tamiro_win_platform)
endif()
