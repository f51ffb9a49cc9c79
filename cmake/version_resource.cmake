# What a Windows version block is made of, for each exe that carries one
# (the program, the palette tool): the resource version's four numbers from
# the project's major and minor ("1.00" is 1,0,0,0) and the notice line as a
# resource string takes it (ASCII, quotes doubled).
math(EXPR prt_minor "${PROJECT_VERSION_MINOR}+0")
set(PRT_RC_VERSION "${PROJECT_VERSION_MAJOR},${prt_minor},0,0")
set(PRT_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${prt_minor}.0.0")
string(REGEX REPLACE "[^ -~]" "" PRT_RC_NOTICE "${PRT_NOTICE}")
string(REPLACE "\"" "\"\"" PRT_RC_NOTICE "${PRT_RC_NOTICE}")
