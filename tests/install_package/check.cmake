# Installs the build into a scratch prefix, checks what lands where (only
# prefixed names on PATH, the stage programs apart, every program stripped,
# only the public headers), runs the installed korva --init, --version and
# --help, builds and runs an outside project against the installed package,
# and builds the examples against it: the typical case's hazard distance
# through the library is the installed dialogue's own.
# -D BUILD_DIR, SOURCE_DIR, SCRATCH, GENERATOR, COMPILER, FLAGS, READELF, SERVE
file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# On PATH only korva and the prefixed data-file programs; the stage
# programs, which only refuse to run alone, out of bin/.
file(GLOB on_path RELATIVE ${prefix}/bin ${prefix}/bin/*)
list(SORT on_path)
if(NOT on_path STREQUAL "korva;korva-chemedit;korva-setup;korva-stnedit")
  message(FATAL_ERROR "bin/ holds: ${on_path}")
endif()
set(programs bin/korva bin/korva-chemedit bin/korva-setup bin/korva-stnedit
  libexec/korva/casein libexec/korva/sourceq libexec/korva/stackq libexec/korva/dispout)
foreach(f ${programs} share/korva/SD.DAT share/korva/CH.DAT
          share/korva/EVAP.DAT share/korva/DEVICE.DAT lib/cmake/korva/korvaConfig.cmake)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The map server and its page, when it was built.
if(SERVE)
  foreach(f libexec/korva/korvamap share/korva/web/index.html share/korva/web/korva-map.js
            share/korva/web/korva-map.css share/korva/web/leaflet/leaflet.js share/korva/web/leaflet/leaflet.css)
    if(NOT EXISTS ${prefix}/${f})
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  run(${prefix}/libexec/korva/korvamap --help)
  list(APPEND programs libexec/korva/korvamap)
endif()
# Every example case is shipped.
file(GLOB examples RELATIVE ${SOURCE_DIR}/data ${SOURCE_DIR}/data/examples/*)
foreach(f ${examples})
  if(NOT EXISTS ${prefix}/share/korva/${f})
    message(FATAL_ERROR "not installed: share/korva/${f}")
  endif()
endforeach()
# The headers are the public surface alone: the model's own (its caches,
# the case record, the file writers) stay out of the package.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*)
list(SORT headers)
file(GLOB public RELATIVE ${SOURCE_DIR}/include ${SOURCE_DIR}/include/korva/*.h)
list(SORT public)
list(FIND headers korva/case.h has_case)
if(NOT headers STREQUAL public OR has_case LESS 0)
  message(FATAL_ERROR "include/ holds: ${headers} (the public headers are ${public})")
endif()

# Stripped: neither a symbol table nor debugging information.
if(NOT READELF)
  message(FATAL_ERROR "no readelf to check the installed programs with")
endif()
foreach(f ${programs})
  run(${READELF} -S -W ${prefix}/${f})
  if(last_output MATCHES "\\.symtab|\\.debug_")
    message(FATAL_ERROR "not stripped: ${f}")
  endif()
endforeach()

run(${prefix}/bin/korva --version)
if(NOT last_output MATCHES "^korva [0-9]+\\.[0-9]+\\.[0-9]+ \\(model Version 4\\.1\\)\n$")
  message(FATAL_ERROR "korva --version printed: ${last_output}")
endif()
# --help says where the shipped data and the examples are: the installed ones.
run(${prefix}/bin/korva --help)
if(NOT last_output MATCHES "DEVICE.DAT\\): ${prefix}/share/korva\n" OR
   NOT last_output MATCHES "Example case files: ${prefix}/share/korva/examples\n")
  message(FATAL_ERROR "korva --help does not name the installed data and examples:\n${last_output}")
endif()
# An installed program calls itself by the name it is installed under.
run(${prefix}/bin/korva-setup --help)
if(NOT last_output MATCHES "^usage: korva-setup ")
  message(FATAL_ERROR "korva-setup --help printed: ${last_output}")
endif()
# A stage program started alone still refuses and names korva.
execute_process(COMMAND ${CMAKE_COMMAND} -E env KORVA_DIR=${SCRATCH} ${prefix}/libexec/korva/casein
  INPUT_FILE /dev/null RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT out MATCHES "PLEASE ENTER <KORVA>")
  message(FATAL_ERROR "the installed casein did not refuse (${rc}): ${out}")
endif()

# --init from the installed tree: the shipped files into an empty folder, and
# an existing file is kept.
set(work ${SCRATCH}/work)
file(MAKE_DIRECTORY ${work})
file(WRITE ${work}/CH.DAT "mine\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env KORVA_DIR=${work} ${prefix}/bin/korva --init
  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "korva --init failed (${rc}): ${out}")
endif()
file(READ ${work}/CH.DAT kept)
if(NOT kept STREQUAL "mine\n")
  message(FATAL_ERROR "korva --init replaced CH.DAT")
endif()
foreach(f SD.DAT EVAP.DAT DEVICE.DAT)
  file(SHA256 ${work}/${f} copied)
  file(SHA256 ${SOURCE_DIR}/data/${f} shipped)
  if(NOT copied STREQUAL shipped)
    message(FATAL_ERROR "korva --init did not copy the shipped ${f}")
  endif()
endforeach()
if(NOT out MATCHES "SD.DAT COPIED FROM ${prefix}/share/korva")
  message(FATAL_ERROR "korva --init did not copy from the installed share/korva: ${out}")
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install_package/project -B ${SCRATCH}/outside
  -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
  -DKORVA_INCLUDE_ROOT=${prefix}/include -DCMAKE_CXX_STANDARD=20
  "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${SCRATCH}/outside)
run(${SCRATCH}/outside/outside)
message(STATUS "${last_output}")

# The typical case through the installed dialogue (korva --case on the
# shipped example) and through the library in the example program: the same
# hazard distance.
set(typical ${SCRATCH}/typical)
file(MAKE_DIRECTORY ${typical})
run(${CMAKE_COMMAND} -E env KORVA_DIR=${typical} ${prefix}/bin/korva --init)
run(${CMAKE_COMMAND} -E env KORVA_DIR=${typical} KORVA_PAUSE_MS=0 KORVA_CONSOLE=plain
  ${prefix}/bin/korva --case ${prefix}/share/korva/examples/continuous_liquid_spill.json)
file(READ ${typical}/RESULTS.JSON results)
string(JSON dialogue_m GET "${results}" computations 0 contours 0 max_distance_m)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${SCRATCH}/examples
  -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_PREFIX_PATH=${prefix}
  "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${SCRATCH}/examples)
run(${SCRATCH}/examples/typical_case ${prefix}/share/korva/CH.DAT ${dialogue_m})
message(STATUS "dialogue: ${dialogue_m} m; library: ${last_output}")
