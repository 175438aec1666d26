# Turns releases.cmake into the AppStream <releases> element and the Debian
# changelog's entries. Sets TAMIRO_RELEASE_DATE (ISO), TAMIRO_RELEASE_DATE_RFC2822
# (of the newest release), TAMIRO_METAINFO_RELEASES and TAMIRO_CHANGELOG_ENTRIES.
set(TAMIRO_METAINFO_RELEASES "")
set(TAMIRO_CHANGELOG_ENTRIES "")
set(tamiro_month_numbers Jan 01 Feb 02 Mar 03 Apr 04 May 05 Jun 06 Jul 07 Aug 08 Sep 09 Oct 10 Nov 11 Dec 12)

function(tamiro_iso_date rfc2822 out)
  if(NOT rfc2822 MATCHES "^[A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "releases.cmake: '${rfc2822}' is not a date like 'Wed, 16 Dec 2026 12:00:00 +0000'")
  endif()
  set(day "${CMAKE_MATCH_1}")
  set(year "${CMAKE_MATCH_3}")
  list(FIND tamiro_month_numbers "${CMAKE_MATCH_2}" index)
  math(EXPR index "${index} + 1")
  list(GET tamiro_month_numbers ${index} month)
  set(${out} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()

macro(tamiro_add_release_note version rfc2822)
  tamiro_iso_date("${rfc2822}" iso_date)
  if(NOT DEFINED TAMIRO_RELEASE_DATE)
    set(TAMIRO_RELEASE_DATE "${iso_date}")
    set(TAMIRO_RELEASE_DATE_RFC2822 "${rfc2822}")
  endif()
  set(note_lines ${ARGN})
  list(JOIN note_lines " " sentence)
  string(APPEND TAMIRO_METAINFO_RELEASES
    "    <release version=\"${version}\" date=\"${iso_date}\">\n"
    "      <description>\n        <p>${sentence}</p>\n      </description>\n    </release>\n")
  list(JOIN note_lines "\n    " lines)
  string(APPEND TAMIRO_CHANGELOG_ENTRIES
    "tamiro (${version}) unstable; urgency=medium\n\n  * ${lines}\n\n"
    " -- ${TAMIRO_PACKAGE_MAINTAINER}  ${rfc2822}\n\n")
endmacro()

# A build as a version the list does not name (TAMIRO_VERSION) says so in
# its own entry, dated when it is built (SOURCE_DATE_EPOCH, else now): a new
# version needs a newer date than the release it is built from.
set(tamiro_listed_versions "")
macro(tamiro_release version)
  list(APPEND tamiro_listed_versions "${version}")
endmacro()
include("${CMAKE_CURRENT_LIST_DIR}/releases.cmake")
if(NOT PROJECT_VERSION IN_LIST tamiro_listed_versions)
  list(GET tamiro_listed_versions 0 tamiro_newest_version)
  set(tamiro_pending_build TRUE)
endif()
macro(tamiro_release version rfc2822)
  if(tamiro_pending_build)
    string(TIMESTAMP built_rfc2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
    tamiro_add_release_note("${PROJECT_VERSION}" "${built_rfc2822}"
      "The sources of ${tamiro_newest_version}, built as ${PROJECT_VERSION}.")
    set(tamiro_pending_build FALSE)
  endif()
  tamiro_add_release_note("${version}" "${rfc2822}" ${ARGN})
endmacro()
include("${CMAKE_CURRENT_LIST_DIR}/releases.cmake")
string(STRIP "${TAMIRO_CHANGELOG_ENTRIES}" TAMIRO_CHANGELOG_ENTRIES)
string(STRIP "${TAMIRO_METAINFO_RELEASES}" TAMIRO_METAINFO_RELEASES)
