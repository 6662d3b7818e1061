# cmake --install: the library with its headers, the CMake package
# (find_package(symbreak CONFIG) gives symbreak::symbreak), the pkg-config
# file, the programs, their manual pages and the README.
include(CMakePackageConfigHelpers)

install(TARGETS symbreak_library EXPORT symbreakTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(SYMBREAK_SHARED)
  install(TARGETS symbreak_shared EXPORT symbreakTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/symbreak/symbreak.hpp
              ${PROJECT_SOURCE_DIR}/include/symbreak/types.hpp
              ${PROJECT_SOURCE_DIR}/include/symbreak/symbreak.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/symbreak)

set(SYMBREAK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/symbreak)
install(EXPORT symbreakTargets NAMESPACE symbreak:: DESTINATION ${SYMBREAK_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/symbreakConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/symbreakConfig.cmake
                              INSTALL_DESTINATION ${SYMBREAK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/symbreakConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/symbreakConfig.cmake
              ${PROJECT_BINARY_DIR}/package/symbreakConfigVersion.cmake
        DESTINATION ${SYMBREAK_CMAKE_DIR})

# pkg-config: `cc prog.c $(pkg-config --cflags --libs symbreak)` links the
# shared library; --static adds what the archive needs, for static programs.
set(SYMBREAK_PC_LIBS "")
foreach(lib IN LISTS SYMBREAK_LINK_LIBRARIES)
  get_filename_component(name ${lib} NAME_WE)
  string(REGEX REPLACE "^lib" "" name ${name})
  string(APPEND SYMBREAK_PC_LIBS " -l${name}")
endforeach()
# Paths relative to the file's own folder, so the package may be moved
# (cmake --install --prefix anywhere).
file(RELATIVE_PATH SYMBREAK_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/symbreak.pc.in ${PROJECT_BINARY_DIR}/package/symbreak.pc
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/symbreak.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(SYMBREAK_PROGRAMS)
  install(TARGETS symbreak vertiform lexiguard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/symbreak.1 ${PROJECT_SOURCE_DIR}/man/vertiform.1
                ${PROJECT_SOURCE_DIR}/man/lexiguard.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
