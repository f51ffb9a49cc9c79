# Every place that states the version carries the project's number: the
# files kept by hand (the Debian changelog's newest entry, the title line of
# each Readme.txt) and the stamps made from it at configure time.
# Usage: cmake -DVERSION=1.00 -DCHANGELOG=debian/changelog -DREADME="a|b"
#              -DSTAMPS="a|b" -P version_stamps.cmake
set(failures)

file(STRINGS ${CHANGELOG} entry LIMIT_COUNT 1)
if(NOT entry MATCHES "^prtintwise \\(([^)]+)\\)")
  list(APPEND failures "${CHANGELOG} does not open with a prtintwise entry")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  list(APPEND failures "${CHANGELOG}'s newest entry is ${CMAKE_MATCH_1}: add an entry for ${VERSION}")
endif()

string(REPLACE "|" ";" readmes "${README}")
foreach(readme IN LISTS readmes)
  file(STRINGS ${readme} title LIMIT_COUNT 1)
  if(NOT title STREQUAL "PRTintwise Version ${VERSION}")
    list(APPEND failures "${readme} opens with \"${title}\"")
  endif()
endforeach()

# A stamp holds the number whole, not as the start of a longer one.
string(REPLACE "." "\\." version_pattern "${VERSION}")
string(REPLACE "|" ";" stamps "${STAMPS}")
foreach(stamp IN LISTS stamps)
  file(READ ${stamp} text)
  if(NOT text MATCHES "(^|[^0-9.])${version_pattern}([^0-9.]|$)")
    list(APPEND failures "${stamp} does not carry ${VERSION}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "version ${VERSION}:\n  ${text}")
endif()
