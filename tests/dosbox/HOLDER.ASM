; HOLDER.COM: a board that opens its activity log once, keeps it open and writes each line
; at its own position, as a board that holds its handle does. LINES log-ons, GAP clock
; ticks apart, then the log is closed. Built by the test: nasm -DLINES=n -DGAP=n.
        cpu 8086
        org 100h

        mov ax, 3D02h              ; open ACTIVITY.LOG for reading and writing
        mov dx, log_name
        int 21h
        jc failed
        mov [handle], ax
        mov bx, ax
        mov ax, 4202h              ; to its end, once
        xor cx, cx
        xor dx, dx
        int 21h
        mov cx, LINES
.line:  push cx
        mov ah, 40h
        mov bx, [handle]
        mov cx, line_end - line
        mov dx, line
        int 21h
        mov cx, GAP
        call pause
        pop cx
        loop .line
        mov ah, 3Eh
        mov bx, [handle]
        int 21h
        mov ax, 4C00h
        int 21h
failed: mov ax, 4C01h
        int 21h

pause:  push es                    ; cx clock ticks
        mov ax, 40h
        mov es, ax
.tick:  mov ax, [es:6Ch]
.same:  sti
        hlt
        cmp ax, [es:6Ch]
        je .same
        loop .tick
        pop es
        ret

log_name db 'ACTIVITY.LOG', 0
line    db '21:00 CALLER LOGGED ON AT 2400 BAUD  FRI, 12-16-94', 13, 10
line_end:
handle  dw 0
