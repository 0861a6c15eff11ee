# The real-molecule corpus of the tests and benchmarks: kept packed in
# data/corpus/, unpacked into the build tree by the target ixochem_corpus.
# ixochem_use_corpus(<target>) makes a program wait for it and tells it where
# the file is (IXOCHEM_CORPUS_SDF, read through tests/shared_corpus.h).
set(IXOCHEM_CORPUS_PACKED ${PROJECT_SOURCE_DIR}/data/corpus/nci-dev.sdf.gz)
set(IXOCHEM_CORPUS_SDF ${PROJECT_BINARY_DIR}/corpus/nci-dev.sdf)
add_custom_command(
  OUTPUT ${IXOCHEM_CORPUS_SDF}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/corpus
  COMMAND ${CMAKE_COMMAND} -DIN=${IXOCHEM_CORPUS_PACKED} -DOUT=${IXOCHEM_CORPUS_SDF}
          -P ${PROJECT_SOURCE_DIR}/cmake/unpack_gzip.cmake
  DEPENDS ${IXOCHEM_CORPUS_PACKED} ${PROJECT_SOURCE_DIR}/cmake/unpack_gzip.cmake
  COMMENT "Unpacking the molecule corpus"
  VERBATIM)
add_custom_target(ixochem_corpus DEPENDS ${IXOCHEM_CORPUS_SDF})

function(ixochem_use_corpus target)
  add_dependencies(${target} ixochem_corpus)
  target_compile_definitions(${target} PRIVATE IXOCHEM_CORPUS_SDF="${IXOCHEM_CORPUS_SDF}")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()
