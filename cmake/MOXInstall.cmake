include(CMakePackageConfigHelpers)

# Installed targets carry the same names as the aliases used inside the build.
set_target_properties(MOXHost PROPERTIES EXPORT_NAME Host)
set_target_properties(MOXDesignQualityResultModel PROPERTIES EXPORT_NAME DesignQualityResultModel)
set_target_properties(MOXDesignQualityResultInterfaces PROPERTIES EXPORT_NAME DesignQualityResultInterfaces)

install(TARGETS MOXHost MOXDesignQualityResultModel MOXDesignQualityResultInterfaces
  EXPORT MOXDesignQualityResultModelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT MOXDesignQualityResultModelTargets NAMESPACE MOX::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MOXDesignQualityResultModel)

# The packages the exported targets link (MOX::Host's public headers include simdjson's).
set(MOX_PACKAGE_DEPENDENCIES Threads simdjson)
# The package files are made for the install tree only, in a folder find_package never searches: a
# build folder whose bin is on PATH counts as a prefix, and must not offer a package it cannot load.
set(mox_package_dir ${CMAKE_BINARY_DIR}/CMakeFiles/MOXInstalledPackage)
# Build folders made before kept them at their top, where find_package does look.
file(REMOVE ${CMAKE_BINARY_DIR}/MOXDesignQualityResultModelConfig.cmake
  ${CMAKE_BINARY_DIR}/MOXDesignQualityResultModelConfigVersion.cmake)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/MOXDesignQualityResultModelConfig.cmake.in
  ${mox_package_dir}/MOXDesignQualityResultModelConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MOXDesignQualityResultModel)
write_basic_package_version_file(${mox_package_dir}/MOXDesignQualityResultModelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${mox_package_dir}/MOXDesignQualityResultModelConfig.cmake
  ${mox_package_dir}/MOXDesignQualityResultModelConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MOXDesignQualityResultModel)

# Installs into a temporary prefix and builds a consumer and the example host program against it.
if(MOX_BUILD_TESTS AND TARGET moxdq-authoring-server)
  find_program(MOX_BASH bash REQUIRED)
  add_test(NAME InstalledPackage.BuildsAndRunsAConsumerAndTheExampleHost
    COMMAND ${MOX_BASH} ${PROJECT_SOURCE_DIR}/tests/install/install-test.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/install-test "${MOX_SANITIZE}")
  set_tests_properties(InstalledPackage.BuildsAndRunsAConsumerAndTheExampleHost PROPERTIES
    ENVIRONMENT "MOX_MODULE_PATH=" TIMEOUT 600)
endif()
