# The version that "veloria --version" prints.
target_compile_definitions(${target} PRIVATE VELORIA_VERSION="${PROJECT_VERSION}")
