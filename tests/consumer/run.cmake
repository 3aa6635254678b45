# Configures and builds the consumer project in BINARY_DIR with the compiler COMPILER, then
# checks that the build warned (the unused variable, zerlin's code under -Weffc++) and succeeded.
# Run with cmake -DSOURCE_DIR=... -DZERLIN_SOURCE_DIR=... -DBINARY_DIR=... -DCOMPILER=... -P run.cmake
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -DCMAKE_CXX_COMPILER=${COMPILER}
          -DZERLIN_SOURCE_DIR=${ZERLIN_SOURCE_DIR} -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=-Wall -Weffc++"
  RESULT_VARIABLE configured OUTPUT_VARIABLE configure_output ERROR_VARIABLE configure_output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the consumer project does not configure:\n${configure_output}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} -j4
  RESULT_VARIABLE built OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the consumer project does not build:\n${build_output}")
endif()
if(NOT build_output MATCHES "unused variable")
  message(FATAL_ERROR "no warning about the consumer's unused variable:\n${build_output}")
endif()
if(NOT build_output MATCHES "src/[a-z]+/[a-z_]+\\.cpp:[0-9]+:[0-9]+: warning: .*-Weffc")
  message(FATAL_ERROR "no -Weffc++ warning in zerlin's own sources:\n${build_output}")
endif()
message(STATUS "the consumer project builds, with warnings")
