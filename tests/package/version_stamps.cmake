# Every place that states the version carries the project's number: the
# files kept by hand (the Debian changelog's newest entry, Readme.txt's title
# line) and the stamps made from it at configure time.
# Usage: cmake -DVERSION=1.00 -DCHANGELOG=debian/changelog -DREADME=data/Readme.txt
#              -DSTAMPS="a|b" -P version_stamps.cmake
set(failures)

file(STRINGS ${CHANGELOG} entry LIMIT_COUNT 1)
if(NOT entry MATCHES "^prtintwise \\(([^)]+)\\)")
  list(APPEND failures "${CHANGELOG} does not open with a prtintwise entry")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  list(APPEND failures "${CHANGELOG}'s newest entry is ${CMAKE_MATCH_1}: add an entry for ${VERSION}")
endif()

file(STRINGS ${README} title LIMIT_COUNT 1)
if(NOT title STREQUAL "PRTintwise Version ${VERSION}")
  list(APPEND failures "${README} opens with \"${title}\"")
endif()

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
