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

# Reference results of other toolkits on the corpus, for the agreement tests.
# ixochem_oracle(<target> <name> <script>) runs `python3 <script> <corpus>
# <output>` at build time (again when the script or the corpus changes) and
# tells the program where the output is: IXOCHEM_ORACLE_<NAME> (the name in
# upper case). The scripts live in tests/oracle and use the toolkits Debian
# packages (RDKit as python3-rdkit, Open Babel's obabel), which
# scripts/setup.sh installs; the library never links them.
find_program(IXOCHEM_ORACLE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
function(ixochem_oracle target name script)
  set(out ${PROJECT_BINARY_DIR}/oracle/${name}.tsv)
  if(NOT TARGET ixochem_oracle_${name})
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/oracle
      COMMAND ${IXOCHEM_ORACLE_PYTHON} ${script} ${IXOCHEM_CORPUS_SDF} ${out}
      DEPENDS ${script} ${IXOCHEM_CORPUS_SDF}
      COMMENT "Reference results: ${name}"
      VERBATIM)
    add_custom_target(ixochem_oracle_${name} DEPENDS ${out})
  endif()
  add_dependencies(${target} ixochem_oracle_${name})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${target} PRIVATE IXOCHEM_ORACLE_${upper}="${out}")
endfunction()
