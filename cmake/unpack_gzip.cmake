# Unpacks the gzip file IN into OUT (cmake -DIN=... -DOUT=... -P unpack_gzip.cmake).
# Writes to a temporary name first, so an interrupted run leaves no half file
# that a later build would take as up to date.
find_program(IXOCHEM_GZIP gzip REQUIRED)
execute_process(COMMAND ${IXOCHEM_GZIP} -dc ${IN} OUTPUT_FILE ${OUT}.part RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "Cannot unpack ${IN}")
endif()
file(RENAME ${OUT}.part ${OUT})
