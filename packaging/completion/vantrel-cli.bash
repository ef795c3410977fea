# bash completion for vantrel-cli: commands, their options, ports and files by extension.

# File names ending in one of the extensions given as a pattern (e.g. '@(sec|SEC)'), and folders.
_vantrel_cli_files() {
    local IFS=$'\n' cur=$1 pattern=$2
    compopt -o filenames 2>/dev/null
    COMPREPLY+=($(compgen -d -- "$cur"))
    COMPREPLY+=($(compgen -f -X "!*.$pattern" -- "$cur"))
}

# --port's value: COM1 to COM6 and the serial devices of /dev.
_vantrel_cli_ports() {
    local cur=$1 devices
    COMPREPLY+=($(compgen -W 'COM1 COM2 COM3 COM4 COM5 COM6' -- "$cur"))
    # Device names hold no blanks: /dev/ttyS0, /dev/ttyUSB0, /dev/serial/by-id/usb-FTDI_...
    devices=$(compgen -G '/dev/tty[A-Z]*'; compgen -G '/dev/serial/by-id/*')
    COMPREPLY+=($(compgen -W "$devices" -- "$cur"))
}

_vantrel_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands='info pack unpack download upload convert show thumbnail backups ports help'
    local sections='@(sec|SEC)'
    # What pack and Load BMP read, what convert reads, and what convert writes.
    local bitmaps='@(bmp|BMP)'
    local pictures='@(bmp|BMP|png|PNG|jpg|JPG|jpeg|JPEG|gif|GIF|webp|WEBP|tif|TIF|tiff|TIFF)'
    local logos='@(bmp|BMP|png|PNG)'
    COMPREPLY=()

    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return 0
    fi
    local command=${COMP_WORDS[1]}
    # bash breaks "--port=COM4" at the '=': the option is then two words back.
    if [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 3 ]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    elif [ "$cur" = "=" ]; then
        prev=${COMP_WORDS[COMP_CWORD-1]}
        cur=
    fi

    case $prev in
        --port)
            _vantrel_cli_ports "$cur"
            return 0
            ;;
        --from)
            _vantrel_cli_files "$cur" "$sections"
            return 0
            ;;
        --start | --shutdown)
            # pack reads BMP pictures as Load BMP does; unpack writes BMP files.
            _vantrel_cli_files "$cur" "$bitmaps"
            return 0
            ;;
        --dither)
            COMPREPLY=($(compgen -W 'auto floyd-steinberg atkinson ordered none' -- "$cur"))
            return 0
            ;;
        --size)
            COMPREPLY=($(compgen -W '96x92' -- "$cur"))
            return 0
            ;;
        --brightness | --contrast)
            return 0
            ;;
    esac

    local options='--help'
    case $command in
        help)
            [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            return 0
            ;;
        backups) ;;
        info) options='--json --help' ;;
        pack) options='--from --start --shutdown --help' ;;
        unpack) options='--start --shutdown --help' ;;
        download) options='--port --quiet -q --help' ;;
        upload) options='--port --quiet -q --no-backup --help' ;;
        convert) options='--fit --fill --stretch --size --dither --brightness --contrast --invert --help' ;;
        show) options='--help' ;;
        thumbnail) options='--help' ;;
        ports)
            if [ "$COMP_CWORD" -eq 2 ]; then
                COMPREPLY=($(compgen -W 'set unset' -- "$cur"))
            elif [ "$COMP_CWORD" -eq 3 ]; then
                COMPREPLY=($(compgen -W 'COM1 COM2 COM3 COM4 COM5 COM6' -- "$cur"))
            elif [ "$COMP_CWORD" -eq 4 ] && [ "${COMP_WORDS[2]}" = set ]; then
                _vantrel_cli_ports "$cur"
                COMPREPLY=($(printf '%s\n' "${COMPREPLY[@]}" | grep -v '^COM'))
            fi
            return 0
            ;;
        *) return 0 ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return 0
    fi
    case $command in
        convert)
            # The picture first, then the BMP or PNG file it writes.
            local operands=0 i
            for ((i = 2; i < COMP_CWORD; i++)); do
                case ${COMP_WORDS[i]} in
                    --size | --dither | --brightness | --contrast) ((i++)) ;;
                    -*) ;;
                    *) ((operands++)) ;;
                esac
            done
            if [ "$operands" -eq 0 ]; then
                _vantrel_cli_files "$cur" "$pictures"
            else
                _vantrel_cli_files "$cur" "$logos"
            fi
            ;;
        thumbnail)
            # The section, the PNG file it writes, then the size a file manager asks for.
            case $COMP_CWORD in
                2) _vantrel_cli_files "$cur" "$sections" ;;
                3) _vantrel_cli_files "$cur" '@(png|PNG)' ;;
                4) COMPREPLY=($(compgen -W '128 256 512 1024' -- "$cur")) ;;
            esac
            ;;
        backups) ;;
        *) _vantrel_cli_files "$cur" "$sections" ;;
    esac
    return 0
}

complete -F _vantrel_cli vantrel-cli
