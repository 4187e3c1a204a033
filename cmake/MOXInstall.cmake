include(CMakePackageConfigHelpers)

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
