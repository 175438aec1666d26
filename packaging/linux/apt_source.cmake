# The package's own update source: with both settings the package ships the
# publisher's key and a deb822 source that trusts that key for this one
# repository only (Signed-By), as Debian asks of third-party repositories:
# nothing in trusted.gpg.d, no apt-key. The source is a conffile, so a person's
# change to it (Enabled: no) outlives upgrades.
set(TAMIRO_APT_REPOSITORY_URL "" CACHE STRING "Package repository the Debian package names as its update source")
set(TAMIRO_APT_KEYRING "" CACHE FILEPATH "The publisher's public key (binary OpenPGP) that signs that repository")

if(NOT TAMIRO_APT_REPOSITORY_URL AND NOT TAMIRO_APT_KEYRING)
  return()
endif()
if(NOT TAMIRO_APT_REPOSITORY_URL OR NOT TAMIRO_APT_KEYRING)
  message(FATAL_ERROR "TAMIRO_APT_REPOSITORY_URL and TAMIRO_APT_KEYRING go together: set both or neither")
endif()
if(NOT EXISTS "${TAMIRO_APT_KEYRING}")
  message(FATAL_ERROR "TAMIRO_APT_KEYRING: no file at ${TAMIRO_APT_KEYRING}")
endif()
file(READ "${TAMIRO_APT_KEYRING}" armor_start LIMIT 10)
if(armor_start MATCHES "^-----")
  message(FATAL_ERROR "TAMIRO_APT_KEYRING must be the binary key (gpg --export), not ASCII armor")
endif()

set(keyring /usr/share/keyrings/tamiro-archive-keyring.pgp)
set(sources /etc/apt/sources.list.d/tamiro.sources)
file(CONFIGURE OUTPUT "${out}/tamiro.sources" CONTENT [[
Types: deb
URIs: @TAMIRO_APT_REPOSITORY_URL@
Suites: stable
Components: main
Architectures: amd64
Signed-By: @keyring@
]] @ONLY)
# The configured key is copied into the build, so the package changes when it does.
configure_file("${TAMIRO_APT_KEYRING}" "${out}/tamiro-archive-keyring.pgp" COPYONLY)
install(FILES "${out}/tamiro.sources" DESTINATION /etc/apt/sources.list.d)
install(FILES "${out}/tamiro-archive-keyring.pgp" DESTINATION "${CMAKE_INSTALL_DATADIR}/keyrings")

# lintian reserves sources.list.d to packages named *-apt-source; a program
# that names its own repository is the exception Debian's guidance describes.
file(CONFIGURE OUTPUT "${out}/lintian-overrides" CONTENT [[
# The program's own update source, a conffile the administrator may disable.
tamiro: package-installs-apt-sources [etc/apt/sources.list.d/tamiro.sources]
]])
install(FILES "${out}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME tamiro)

file(CONFIGURE OUTPUT "${out}/conffiles" CONTENT "@sources@\n" @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${out}/conffiles")
