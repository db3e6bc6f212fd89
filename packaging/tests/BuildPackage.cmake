# The package test's set-up: builds the package with CPack into OUT, as `make package` does into
# the build folder, and unpacks it into OUT/root with dpkg-deb -x, as the tests find it.
#   cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=... -DPACKAGE=orvalis_V_amd64.deb -P BuildPackage.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${OUT} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "cpack failed (${built})")
endif()
if(NOT EXISTS ${OUT}/${PACKAGE})
    file(GLOB made ${OUT}/*.deb)
    message(FATAL_ERROR "cpack made ${made}, not ${OUT}/${PACKAGE}")
endif()
execute_process(COMMAND dpkg-deb -x ${OUT}/${PACKAGE} ${OUT}/root RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x failed (${unpacked})")
endif()
