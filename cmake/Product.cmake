# The product's name, maker and version: the one place they are written. The project version,
# the version block, the manifest, the About page, the window title, the installer and the
# package manifests all take them from here.
set(ZELVORA_PRODUCT_NAME "Zelvora")
set(ZELVORA_MAKER_NAME "The Zelvora authors")
set(ZELVORA_VERSION "1.0.0.42")
set(ZELVORA_DESCRIPTION "Zelvora power scheduler")
# What the package managers show.
set(ZELVORA_SUMMARY "Turns the computer off, restarts it, or puts it on standby or into hibernation at a time you schedule.")
set(ZELVORA_LONG_DESCRIPTION "Zelvora lives in the notification area. It turns the computer off, restarts it, puts it on standby or into hibernation a number of minutes from now or from a restart, every week on chosen days, or on a date. A minute before, a dialog counts down and lets you abort. The tray menu and system-wide keyboard shortcuts run the actions at once.")
set(ZELVORA_TAGS "shutdown;restart;hibernate;standby;sleep;scheduler;timer;tray")
set(ZELVORA_LICENSE "MIT")
# The package managers' identifier, also the application user model id that groups the
# program's windows and notifications under its name.
set(ZELVORA_PACKAGE_ID "Zelvora.Zelvora")

# The copyright runs from the first release to the year of the build (SOURCE_DATE_EPOCH, when
# set, makes the build's year reproducible).
set(ZELVORA_FIRST_YEAR 2026)
string(TIMESTAMP ZELVORA_BUILD_YEAR "%Y" UTC)
if(ZELVORA_BUILD_YEAR GREATER ZELVORA_FIRST_YEAR)
    set(ZELVORA_COPYRIGHT_YEARS "${ZELVORA_FIRST_YEAR}-${ZELVORA_BUILD_YEAR}")
else()
    set(ZELVORA_COPYRIGHT_YEARS "${ZELVORA_FIRST_YEAR}")
endif()
set(ZELVORA_LEGAL_COPYRIGHT "Copyright (c) ${ZELVORA_COPYRIGHT_YEARS} ${ZELVORA_MAKER_NAME}")
# Zelvora is built on nothing but itself and Windows: the About page's open-source notice
# credits its own authors.
set(ZELVORA_CREDITED_AUTHOR "${ZELVORA_MAKER_NAME}")
set(ZELVORA_OPEN_SOURCE_NOTICE
    "This product is based on open-source ${ZELVORA_PRODUCT_NAME} by ${ZELVORA_CREDITED_AUTHOR}")
# What each file says it is (its version block's description).
set(ZELVORA_COMPANION_DESCRIPTION "${ZELVORA_PRODUCT_NAME} command line")
set(ZELVORA_SETUP_DESCRIPTION "${ZELVORA_PRODUCT_NAME} Setup")
set(ZELVORA_UNINSTALLER_DESCRIPTION "${ZELVORA_PRODUCT_NAME} Uninstaller")

# Addresses are the publisher's, never made up: the project's page and a feedback address from
# the environment at configure time (on GitHub's runners the repository's page). Without them
# the About page's links have no target.
set(ZELVORA_HOMEPAGE "$ENV{ZELVORA_HOMEPAGE}")
if(NOT ZELVORA_HOMEPAGE AND DEFINED ENV{GITHUB_REPOSITORY})
    set(ZELVORA_HOMEPAGE "$ENV{GITHUB_SERVER_URL}/$ENV{GITHUB_REPOSITORY}")
endif()
set(ZELVORA_FEEDBACK_ADDRESS "$ENV{ZELVORA_FEEDBACK_ADDRESS}")
