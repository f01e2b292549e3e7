# Fills OUT/<target>/ with the seed corpus of each fuzz target (cmake -P, see CMakeLists.txt).
# Inputs: SOURCE (the repository), CONTENT (a generated content folder), OUT.
set(here ${SOURCE}/tests/fuzz/corpus)
if(NOT IS_DIRECTORY ${CONTENT})
  message(FATAL_ERROR "no generated content in ${CONTENT}")
endif()
file(REMOVE_RECURSE ${OUT})

# Files are named after their folder too: several folders hold a "playthrough.txt".
function(seed target)
  file(MAKE_DIRECTORY ${OUT}/${target})
  file(GLOB own ${here}/${target}/*)
  foreach(f ${own} ${ARGN})
    get_filename_component(name ${f} NAME)
    get_filename_component(folder ${f} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    configure_file(${f} ${OUT}/${target}/${folder}-${name} COPYONLY)
  endforeach()
endfunction()

file(GLOB plists ${CONTENT}/*.plist)
seed(emitter ${plists})
file(GLOB atlases ${CONTENT}/*.atlas)
seed(atlas ${atlases})

# A skeleton input is its atlas followed by its JSON (fuzz_skeleton.cpp).
seed(skeleton)
foreach(atlas ${atlases})
  get_filename_component(name ${atlas} NAME_WE)
  if(EXISTS ${CONTENT}/${name}.json)
    file(READ ${atlas} atlas_text)
    file(READ ${CONTENT}/${name}.json json_text)
    file(WRITE ${OUT}/skeleton/${name}.skel "${atlas_text}${json_text}")
  endif()
endforeach()

# Pictures up to 16 KB: bigger ones only slow every run down and reach no other code.
file(GLOB pictures ${CONTENT}/*.png)
set(small "")
foreach(p ${pictures})
  file(SIZE ${p} bytes)
  if(bytes LESS_EQUAL 16384)
    list(APPEND small ${p})
  endif()
endforeach()
seed(png ${small})

file(GLOB_RECURSE scripts ${SOURCE}/tests/*/scenarios/*.txt ${SOURCE}/tests/scenarios/*.txt
     ${SOURCE}/tests/desktop/window_scripts/*.txt)
seed(script ${scripts})
file(GLOB manifests ${SOURCE}/content/manifest/*.json)
seed(manifest ${manifests})

foreach(target emitter atlas skeleton png script manifest)
  file(GLOB made ${OUT}/${target}/*)
  list(LENGTH made count)
  message(STATUS "fuzz corpus ${target}: ${count} files")
endforeach()
