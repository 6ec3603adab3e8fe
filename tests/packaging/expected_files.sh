# Sourced by the packaging tests: the files an installation into the prefix /usr holds, one a
# line, relative to the root and sorted. $1 is the application id.
expected_files()
{
    local id=$1 size
    {
        echo "usr/bin/quilbex"
        echo "usr/bin/quilbex-cli"
        echo "usr/share/applications/$id.desktop"
        echo "usr/share/metainfo/$id.metainfo.xml"
        echo "usr/share/man/man1/quilbex.1.gz"
        echo "usr/share/doc/quilbex/copyright"
        echo "usr/share/doc/quilbex/changelog.gz"
        echo "usr/share/man/man1/quilbex-cli.1.gz"
        echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
        for size in 16 22 24 32 48 64 128 256; do
            echo "usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
        done
    } | LC_ALL=C sort
}
