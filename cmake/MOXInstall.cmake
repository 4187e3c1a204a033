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

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/MOXDesignQualityResultModelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/MOXDesignQualityResultModelConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MOXDesignQualityResultModel)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/MOXDesignQualityResultModelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/MOXDesignQualityResultModelConfig.cmake
  ${CMAKE_BINARY_DIR}/MOXDesignQualityResultModelConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/MOXDesignQualityResultModel)

# Installs into a temporary prefix and builds a consumer project against it.
if(MOX_BUILD_TESTS)
  add_test(NAME InstalledPackage.BuildsAndRunsAConsumerProject
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DCONSUMER_DIR=${PROJECT_SOURCE_DIR}/tests/install -DWORK_DIR=${CMAKE_BINARY_DIR}/install-test
      "-DSANITIZE=${MOX_SANITIZE}"
      -P ${CMAKE_CURRENT_LIST_DIR}/MOXInstallTest.cmake)
  set_tests_properties(InstalledPackage.BuildsAndRunsAConsumerProject PROPERTIES
    ENVIRONMENT "MOX_MODULE_PATH=" TIMEOUT 300)
endif()
