# The one library, libsymbreak.a: the objects of every step folder in one
# archive, known as symbreak::symbreak to the projects that use it (through
# find_package or add_subdirectory). Its interface is the folder include/
# alone -- symbreak.hpp, its types header and the C header symbreak.h.
#
# The programs, tests and benchmarks link symbreak_internal instead: the
# same archive, with the step folders' internal headers under src/ and the
# generated version header on the include path.

include(GNUInstallDirs)
set(SYMBREAK_STEPS reading graph partition generators clauses ordering output proof engines symbreak)

add_library(symbreak_library STATIC)
foreach(step IN LISTS SYMBREAK_STEPS)
  # Position-independent, so that the archive may go into a shared library
  # (a solver's Python module, say).
  set_target_properties(symbreak_${step} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(symbreak_${step} PUBLIC ${PROJECT_SOURCE_DIR}/include
                             ${PROJECT_BINARY_DIR}/generated)
  target_sources(symbreak_library PRIVATE $<TARGET_OBJECTS:symbreak_${step}>)
endforeach()
add_library(symbreak::symbreak ALIAS symbreak_library)
set_target_properties(symbreak_library PROPERTIES OUTPUT_NAME symbreak EXPORT_NAME symbreak
                                                  VERSION ${PROJECT_VERSION})
target_compile_features(symbreak_library PUBLIC cxx_std_20)
target_include_directories(symbreak_library PUBLIC
                           $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                           $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# What the archive needs at link time, by full path (so the installed
# package names no target of this build): the archives when the programs
# are static, else the shared libraries.
if(SYMBREAK_STATIC_PROGRAMS)
  foreach(name bliss gmp nauty z lzma bz2 zstd)
    string(TOUPPER ${name} upper)
    find_library(SYMBREAK_${upper}_ARCHIVE lib${name}.a REQUIRED)
    list(APPEND SYMBREAK_LINK_LIBRARIES ${SYMBREAK_${upper}_ARCHIVE})
  endforeach()
else()
  set(SYMBREAK_LINK_LIBRARIES ${BLISS_LINK_LIBRARIES} ${NAUTY_LIBRARY} ${ZLIB_LIBRARIES}
                              ${LIBLZMA_LIBRARIES} ${BZIP2_LIBRARIES} ${ZSTD_LINK_LIBRARIES})
endif()
target_link_libraries(symbreak_library PUBLIC ${SYMBREAK_LINK_LIBRARIES} Threads::Threads)

# The same objects as a shared library, libsymbreak.so (symbreak::shared),
# for callers that load the C interface at run time -- Python's ctypes, a
# foreign-function interface; linked to the shared bliss, nauty and
# decompressors. Not in sanitizer builds.
if(SYMBREAK_SHARED)
  add_library(symbreak_shared SHARED)
  foreach(step IN LISTS SYMBREAK_STEPS)
    target_sources(symbreak_shared PRIVATE $<TARGET_OBJECTS:symbreak_${step}>)
  endforeach()
  add_library(symbreak::shared ALIAS symbreak_shared)
  set_target_properties(symbreak_shared PROPERTIES
                        OUTPUT_NAME symbreak EXPORT_NAME shared VERSION ${PROJECT_VERSION}
                        SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  target_compile_features(symbreak_shared PUBLIC cxx_std_20)
  target_include_directories(symbreak_shared PUBLIC
                             $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                             $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(symbreak_shared PRIVATE ${BLISS_LINK_LIBRARIES} ${NAUTY_LIBRARY}
                        ${ZLIB_LIBRARIES} ${LIBLZMA_LIBRARIES} ${BZIP2_LIBRARIES} ${ZSTD_LINK_LIBRARIES} Threads::Threads)
endif()

add_library(symbreak_internal INTERFACE)
target_link_libraries(symbreak_internal INTERFACE symbreak_library)
target_include_directories(symbreak_internal INTERFACE ${PROJECT_SOURCE_DIR}/src
                           ${PROJECT_BINARY_DIR}/generated)
