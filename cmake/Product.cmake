# The product's name, maker and version: the one place they are written. The project version,
# the version block, the manifest, the About page, the window title and the installer all take
# them from here.
set(ZELVORA_PRODUCT_NAME "Zelvora")
set(ZELVORA_MAKER_NAME "Example Software")
set(ZELVORA_VERSION "1.0.0.42")
set(ZELVORA_DESCRIPTION "Zelvora power scheduler")
