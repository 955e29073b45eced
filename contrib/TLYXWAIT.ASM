; TLYXWAIT.COM: waits until a file is gone, at most a number of seconds.
;
;   TLYXWAIT TALLYX.REQ 600
;
; The board's event batch writes its request file for the host and runs this to wait for
; the host to remove it; DOSBox's shell has no command that sleeps. The file is looked at
; once a clock tick (18.2 a second) by its attributes, which a DOS emulator asks of the
; host's file system each time, not of a list of names it keeps. Between ticks the
; processor halts, so the wait costs the host nothing.
;
; ERRORLEVEL 0: the file is gone. 1: it was still there when the time was up. 2: the
; command line was not a name and a number of seconds from 1 to 3600.
;
; Built with nasm: nasm -f bin -o TLYXWAIT.COM TLYXWAIT.ASM

        cpu 8086
        org 100h

tail_length equ 80h
tail        equ 81h
bios_data   equ 40h
bios_ticks  equ 6Ch

start:
        cld
        mov si, tail
        mov cl, [tail_length]
        xor ch, ch
        add cx, si                 ; cx: the end of the command tail
        call skip_blanks
        mov di, file_name
.name:  cmp si, cx
        je usage
        lodsb
        cmp al, ' '
        je .named
        cmp al, 9
        je .named
        cmp al, 13
        je usage
        cmp di, file_name + name_room
        je usage
        stosb
        jmp .name
.named: cmp di, file_name
        je usage
        mov byte [di], 0
        call skip_blanks
        xor bx, bx                 ; bx: the seconds read so far
        xor di, di                 ; di: how many digits
.digit: cmp si, cx
        je .read
        lodsb
        cmp al, 13
        je .read
        cmp al, ' '
        je .read
        sub al, '0'
        jb usage
        cmp al, 9
        ja usage
        mov dl, al
        xor dh, dh
        mov ax, 10
        push dx
        mul bx
        pop dx
        jc usage
        add ax, dx
        jc usage
        mov bx, ax
        cmp bx, 3600
        ja usage
        inc di
        jmp .digit
.read:  or di, di
        jz usage
        or bx, bx
        jz usage
        mov ax, 182                ; ticks: seconds x 18.2, at most 65520
        mul bx
        mov bx, 10
        div bx
        mov [ticks_left], ax

        mov ax, bios_data
        mov es, ax
        mov ax, [es:bios_ticks]
        mov [last_tick], ax

look:   mov ax, 4300h              ; the file's attributes: fails once it is gone
        mov dx, file_name
        int 21h
        jnc .tick
        cmp ax, 2                  ; file not found
        je gone
        cmp ax, 3                  ; path not found
        je gone
.tick:  sti
        hlt                        ; until the next interrupt, the clock's among them
        mov ax, [es:bios_ticks]
        cmp ax, [last_tick]
        je .tick
        mov [last_tick], ax
        dec word [ticks_left]
        jnz look
        mov ax, 4C01h
        int 21h

gone:   mov ax, 4C00h
        int 21h

usage:  mov ah, 9
        mov dx, usage_text
        int 21h
        mov ax, 4C02h
        int 21h

skip_blanks:                       ; si up to cx: past blanks and tabs
        cmp si, cx
        je .done
        cmp byte [si], ' '
        je .next
        cmp byte [si], 9
        jne .done
.next:  inc si
        jmp skip_blanks
.done:  ret

usage_text  db 'Usage: TLYXWAIT FILE SECONDS (1 to 3600): waits until FILE is gone', 13, 10, '$'

name_room   equ 127
ticks_left  dw 0
last_tick   dw 0
file_name:                         ; name_room bytes and its end, past the program's end
